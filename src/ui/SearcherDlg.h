// The device search dialog, which is also, never shown, the engine object of the device-list exports. It is only a
// front: the work is done by the collaborators in devicelist, and by those beside it that need a window.
//
// An object serves one call. It is built, used and destroyed on one thread, which it keeps in a COM apartment.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "devicelist/HostBridge.h"
#include "devicelist/Session.h"
#include "platform/Com.h"
#include "platform/Module.h"
#include "platform/window/Dialog.h"
#include "ui/SearcherDlgArguments.h"

namespace ui {

namespace searcher {
struct Context;
struct Collaborators;
}  // namespace searcher

class CHalvix2_SearcherDlg : public platform::Dialog {
public:
    // To be shown. Language 0 and an empty or null code stand for the user's preferred language. Only the second
    // form sets the process-wide language.
    CHalvix2_SearcherDlg(LANGID language, const DialogArguments& arguments);
    CHalvix2_SearcherDlg(const char* languageCode, const DialogArguments& arguments);

    // As an engine object.
    explicit CHalvix2_SearcherDlg(const PropertiesArguments& arguments);
    explicit CHalvix2_SearcherDlg(const SavedListArguments& arguments);
    explicit CHalvix2_SearcherDlg(const MultiDeviceArguments& arguments);
    explicit CHalvix2_SearcherDlg(const MergeArguments& arguments);
    explicit CHalvix2_SearcherDlg(const DeviceArguments& arguments);
    explicit CHalvix2_SearcherDlg(const ConnectedArguments& arguments);
    explicit CHalvix2_SearcherDlg(const AddressQueryArguments& arguments);
    explicit CHalvix2_SearcherDlg(const CacheLookupArguments& arguments);
    explicit CHalvix2_SearcherDlg(const CacheUpdateArguments& arguments);

    ~CHalvix2_SearcherDlg() override;

    // What the export returns.
    int ResultCode() const { return m_session.resultCode; }
    const devicelist::Options& GetOptions() const { return m_session.options; }
    LANGID GetLanguage() const { return m_langId; }

    // A null or malformed document changes nothing.
    bool SetOptionXml(const wchar_t* optionXml);

    // Shows the properties dialog alone (SearcherDlgWindow.cpp).
    void ShowPropertiesUI();

    // The engines (SearcherDlgEngines.cpp).
    void GetConnectedNWDevices();
    void GetConnectedUSBDevices();
    void GetDeviceInformation();
    void GetLocalDeviceInformation();
    void GetMultiDeviceInformation();
    bool IsOnlineDevice() const;
    void GetPrinterList();
    void GetSelectedDevice();
    void MergeDevicelistXML();
    void RefreshDeviceList();
    void RemoveDeviceList() const;
    void QueryDeviceAddress(bool wait) const;
    void GetIPAddressFromCache() const;
    void UpdateCache();

private:
    void InitLanguageCode();

    // The window (SearcherDlgWindow.cpp).
    void DoDataExchange() override;
    bool OnInitDialog() override;
    LRESULT OnMessage(const platform::Message& message) override;
    void OnCommand(int id) override;
    HBRUSH OnCtlColor(HDC dc, HWND control, HBRUSH brush) override;
    bool PreTranslateMessage(MSG& message) override;
    void OnOK() override;
    void OnCancel() override;

    devicelist::DialogMode Mode() const { return m_session.options.dialogMode; }
    searcher::Context MakeContext();
    // False when the login at the start of the profile modes failed.
    bool InitControls();
    bool FillInitialList();
    // True swallows the key.
    bool OnKeyDown(MSG& message);
    std::optional<std::wstring> RunNestedDialog(const std::wstring& optionXml);
    void CloseIf(bool confirmed);
    void Close(int result);

    platform::ComApartment m_apartment;
    devicelist::Session m_session;
    devicelist::HostBridge m_host;

    LANGID m_langId = 0;
    std::wstring m_langCode;  // Empty without a language library
    HINSTANCE m_resourceModule = platform::ThisModule();

    // The arguments of the engines.
    std::wstring m_deviceAddress;
    std::wstring m_portsXml;
    std::wstring m_macAddress;
    std::wstring m_modelName;
    std::wstring m_optionValueKey;  // The registry subkey of the address-tracking switch
    AddressCallback m_addressCallback = nullptr;
    devicelist::ResultVariable m_cacheIpOut;
    int* m_cacheStatusOut = nullptr;

    // The controls and all that works with them, from the moment that there is a window.
    std::unique_ptr<searcher::Collaborators> m_collaborators;
};

}  // namespace ui
