// Construction, one way for each group of exports.
#include "ui/SearcherDlg.h"

#include "devicelist/Language.h"
#include "platform/Text.h"
#include "ui/resources/ResourceIds.h"
#include "ui/searcher/Collaborators.h"

namespace ui {
namespace {

using devicelist::g_uiLangId;
using devicelist::Options;
using devicelist::OptionsFromText;
using devicelist::Session;
using platform::OrEmpty;

Session NewSession(Options options, HGLOBAL* resultXml = nullptr) {
    Session session;
    session.options = std::move(options);
    session.resultXml = devicelist::ResultVariable(resultXml);
    return session;
}

Options DialogOptions(const wchar_t* optionXml) {
    Options options;
    options.dialogMode = devicelist::DialogMode::Add;
    devicelist::ReadOptionXml(optionXml, options);
    return options;
}

Options WithCommunityKey(Options options, const wchar_t* communityKey) {
    if (communityKey != nullptr) {
        options.communityKey = communityKey;
    }
    return options;
}

Options VendorOptions(const wchar_t* vendor) {
    Options options;
    options.vendor = devicelist::VendorOrDefault(OrEmpty(vendor));
    return options;
}

LANGID LanguageOfCode(const char* code) {
    return code != nullptr && *code != '\0' ? devicelist::LangCodeToLangID(code) : 0;
}

}  // namespace

CHalvix2_SearcherDlg::CHalvix2_SearcherDlg(LANGID language, const DialogArguments& arguments)
    : Dialog(IDD_SEARCH, arguments.parent),
      m_session(NewSession(DialogOptions(arguments.optionXml), arguments.resultXml)),
      m_host(arguments.host),
      m_langId(language) {
    InitLanguageCode();
}

CHalvix2_SearcherDlg::CHalvix2_SearcherDlg(const char* languageCode, const DialogArguments& arguments)
    : CHalvix2_SearcherDlg(LanguageOfCode(languageCode), arguments) {
    g_uiLangId = m_langId;
}

CHalvix2_SearcherDlg::CHalvix2_SearcherDlg(const PropertiesArguments& arguments)
    : m_session(NewSession(OptionsFromText(arguments.optionText), arguments.resultXml)),
      m_host({.sink = arguments.sink}) {
    InitLanguageCode();
    g_uiLangId = m_langId;
}

CHalvix2_SearcherDlg::CHalvix2_SearcherDlg(const SavedListArguments& arguments)
    : m_session(NewSession(OptionsFromText(arguments.optionText), arguments.resultXml)),
      m_langId(devicelist::kEnglish) {
    g_uiLangId = m_langId;
}

CHalvix2_SearcherDlg::CHalvix2_SearcherDlg(const MultiDeviceArguments& arguments)
    : m_session(NewSession(WithCommunityKey(OptionsFromText(arguments.optionText), arguments.communityKey),
                           arguments.resultXml)),
      m_portsXml(OrEmpty(arguments.portsXml)) {
    m_session.returnXmlOnSave = arguments.save;
}

CHalvix2_SearcherDlg::CHalvix2_SearcherDlg(const MergeArguments& arguments)
    : m_session(NewSession(OptionsFromText(arguments.optionText))) {}

CHalvix2_SearcherDlg::CHalvix2_SearcherDlg(const DeviceArguments& arguments)
    : m_session(NewSession(WithCommunityKey({}, arguments.communityKey), arguments.resultXml)),
      m_deviceAddress(OrEmpty(arguments.address)) {}

CHalvix2_SearcherDlg::CHalvix2_SearcherDlg(const ConnectedArguments& arguments)
    : m_session(NewSession(WithCommunityKey({}, arguments.communityKey), arguments.resultXml)) {}

CHalvix2_SearcherDlg::CHalvix2_SearcherDlg(const AddressQueryArguments& arguments)
    : m_session(NewSession(VendorOptions(arguments.vendor))),
      m_deviceAddress(OrEmpty(arguments.ipAddress)),
      m_macAddress(OrEmpty(arguments.macAddress)),
      m_optionValueKey(OrEmpty(arguments.appName)),
      m_addressCallback(arguments.callback) {}

CHalvix2_SearcherDlg::CHalvix2_SearcherDlg(const CacheLookupArguments& arguments)
    : m_session(NewSession(VendorOptions(arguments.vendor))),
      m_macAddress(OrEmpty(arguments.macAddress)),
      m_optionValueKey(OrEmpty(arguments.appName)),
      m_cacheIpOut(arguments.ipOut),
      m_cacheStatusOut(arguments.statusOut) {}

CHalvix2_SearcherDlg::CHalvix2_SearcherDlg(const CacheUpdateArguments& arguments)
    : m_session(NewSession(VendorOptions(arguments.vendor))),
      m_deviceAddress(OrEmpty(arguments.ipAddress)),
      m_macAddress(OrEmpty(arguments.macAddress)),
      m_modelName(OrEmpty(arguments.modelName)) {}

CHalvix2_SearcherDlg::~CHalvix2_SearcherDlg() = default;

bool CHalvix2_SearcherDlg::SetOptionXml(const wchar_t* optionXml) {
    return devicelist::SetOptionXml(optionXml, m_session.options);
}

void CHalvix2_SearcherDlg::InitLanguageCode() {
    const std::wstring& library = m_session.options.muiFileName;
    if (m_langId == 0) {
        m_langId = devicelist::GetPreferredUILanguage(library);
    }
    m_langCode = platform::Decode(devicelist::LoadLanguageCode(library, m_langId), CP_ACP);
}

}  // namespace ui
