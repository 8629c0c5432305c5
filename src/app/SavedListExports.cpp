// The exports that work on an application's saved list.
#include "app/EngineCall.h"

using app::CallEngine;
using app::Engine;
using app::IsMissing;

int WINAPI GetPrinterList(const wchar_t* optionXmlOrAppName, HGLOBAL* deviceList) {
    if (IsMissing(optionXmlOrAppName) || deviceList == nullptr) {
        return SCOUTWIN_MISSING_ARGUMENT;
    }
    return CallEngine(ui::SavedListArguments{optionXmlOrAppName, deviceList}, &Engine::GetPrinterList);
}

int WINAPI GetSelectedDevice(const wchar_t* optionXmlOrAppName, HGLOBAL* deviceList) {
    if (IsMissing(optionXmlOrAppName) || deviceList == nullptr) {
        return SCOUTWIN_MISSING_ARGUMENT;
    }
    return CallEngine(ui::SavedListArguments{optionXmlOrAppName, deviceList}, &Engine::GetSelectedDevice);
}

BOOL WINAPI MergeDevicelistXML(const wchar_t* optionXml) {
    return optionXml != nullptr &&
           CallEngine(ui::MergeArguments{optionXml}, &Engine::MergeDevicelistXML) == SCOUTWIN_OK;
}

int WINAPI RefreshDeviceList(const wchar_t* appName, const wchar_t* optionXml) {
    if (IsMissing(appName)) {
        return SCOUTWIN_MISSING_ARGUMENT;
    }
    return app::RunExport([&] {
        Engine engine("EN", ui::DialogArguments{.optionXml = optionXml});
        engine.RefreshDeviceList();
        return engine.ResultCode();
    });
}

int WINAPI RemoveDeviceList(const wchar_t* optionXmlOrAppName) {
    if (IsMissing(optionXmlOrAppName)) {
        return SCOUTWIN_MISSING_ARGUMENT;
    }
    return CallEngine(ui::SavedListArguments{optionXmlOrAppName, nullptr}, &Engine::RemoveDeviceList);
}
