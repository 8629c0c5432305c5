// The exports that show a window.
#include <algorithm>

#include "app/EngineCall.h"
#include "app/ProcessSkin.h"
#include "devicelist/HostMutexes.h"
#include "devicelist/Language.h"
#include "platform/NamedMutex.h"
#include "platform/Text.h"
#include "platform/window/GdiObjects.h"

namespace {

using app::ProcessSkin;
using app::RunExport;
using devicelist::g_uiLangId;

constexpr std::chrono::milliseconds kDeviceListMutexTimeout(100);
constexpr wchar_t kDialogIni[] = L"NARV.ini";

// An application shows one dialog at a time. A second call shows none, writes nothing, and is no error. A mutex that
// cannot be made at all is one: then no call could show a dialog.
template <typename Language>
int RunDialog(Language language, const ui::DialogArguments& arguments, int* dialogResult) {
    ui::CHalvix2_SearcherDlg dialog(language, arguments);
    const platform::NamedMutexLock lock(devicelist::DeviceListMutexName(dialog.GetOptions().appName),
                                        kDeviceListMutexTimeout);
    if (lock) {
        const int result = dialog.DoModal();
        if (dialogResult != nullptr) {
            *dialogResult = result;
        }
    } else if (!lock.IsBusy()) {
        return static_cast<int>(lock.Error());
    }
    return dialog.ResultCode();
}

bool AsksForSkin(std::wstring_view optionXml) {
    return platform::ContainsNoCase(optionXml, L"<dialogmode>1</dialogmode>") ||
           platform::ContainsNoCase(optionXml, L"<codejock>narv.cjstyles</codejock>");
}

bool CopyText(std::wstring_view text, wchar_t* buffer, int bufferLength) {
    if (buffer == nullptr || std::ssize(text) >= bufferLength) {
        return false;
    }
    *std::copy(text.begin(), text.end(), buffer) = L'\0';
    return true;
}

}  // namespace

int WINAPI GetDeviceList(HWND /*parent*/, LANGID language, DeviceFilterCallback filter, const wchar_t* optionXml,
                         int* dialogResult, HGLOBAL* deviceList, WindowCallback windowCallback) {
    return RunExport([&] {
        g_uiLangId = language;
        return RunDialog(language, {deviceList, optionXml, {.filter = filter, .window = windowCallback}}, dialogResult);
    });
}

int WINAPI GetDeviceList2(HWND /*parent*/, LANGID language, const wchar_t* optionXml, int* dialogResult,
                          HGLOBAL* deviceList, HostEventSink* sink) {
    return RunExport([&] {
        const platform::GdiplusSession graphics;
        const ProcessSkin skin;
        g_uiLangId = language;
        return RunDialog(language, {deviceList, optionXml, {.sink = sink}}, dialogResult);
    });
}

int WINAPI GetDeviceList_LCode(HWND /*parent*/, const char* languageCode, const wchar_t* optionXml, int* dialogResult,
                               HGLOBAL* deviceList, HostEventSink* sink) {
    return RunExport([&] {
        const platform::GdiplusSession graphics;
        const ProcessSkin skin;
        if (AsksForSkin(platform::OrEmpty(optionXml))) {
            ProcessSkin::Prepare(kDialogIni);
        }
        return RunDialog(languageCode, {deviceList, optionXml, {.sink = sink}}, dialogResult);
    });
}

int WINAPI GetDeviceList3(CloseCallback closeCallback, HWND /*parent*/, LANGID language, DeviceFilterCallback filter,
                          const wchar_t* optionXml, int* dialogResult, wchar_t* buffer, int bufferLength,
                          WindowCallback windowCallback) {
    return RunExport([&]() -> int {
        const platform::GdiplusSession graphics;
        const ProcessSkin skin;
        ProcessSkin::Prepare(kDialogIni);
        g_uiLangId = language;
        platform::GlobalBlock document;
        const devicelist::HostCallbacks host{.filter = filter, .window = windowCallback, .close = closeCallback};
        const int resultCode = RunDialog(language, {document.Put(), optionXml, host}, dialogResult);
        if (document && !CopyText(devicelist::TextOfBlock(document.Get()), buffer, bufferLength)) {
            return SCOUTWIN_BUFFER_TOO_SMALL;
        }
        return resultCode;
    });
}

int WINAPI ShowPropertiesUI(const wchar_t* optionXmlOrAppName, HGLOBAL* deviceList, HostEventSink* sink) {
    return RunExport([&]() -> int {
        const ProcessSkin skin;
        if (sink == nullptr) {
            ProcessSkin::Prepare(g_uiLangId == devicelist::kKorean ? L"NARV_PopupDlg_KR.ini" : L"NARV_PopupDlg.ini");
        }
        if (optionXmlOrAppName == nullptr) {
            return SCOUTWIN_MISSING_ARGUMENT;
        }
        return app::CallEngine(ui::PropertiesArguments{optionXmlOrAppName, deviceList, sink}, [&](app::Engine& engine) {
            engine.SetOptionXml(optionXmlOrAppName);
            engine.ShowPropertiesUI();
        });
    });
}
