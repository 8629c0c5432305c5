// The exports that find devices without a window.
#include "app/EngineCall.h"

using app::CallEngine;
using app::Engine;
using app::IsMissing;

int WINAPI GetConnectedNWDevices(HGLOBAL* deviceList, const wchar_t* communityKey) {
    if (deviceList == nullptr) {
        return SCOUTWIN_MISSING_ARGUMENT;
    }
    return CallEngine(ui::ConnectedArguments{deviceList, communityKey}, &Engine::GetConnectedNWDevices);
}

int WINAPI GetConnectedUSBDevices(HGLOBAL* deviceList) {
    if (deviceList == nullptr) {
        return SCOUTWIN_MISSING_ARGUMENT;
    }
    return CallEngine(ui::ConnectedArguments{deviceList, nullptr}, &Engine::GetConnectedUSBDevices);
}

int WINAPI GetDeviceInformation(const wchar_t* address, HGLOBAL* deviceList, const wchar_t* communityKey) {
    if (IsMissing(address) || deviceList == nullptr) {
        return SCOUTWIN_MISSING_ARGUMENT;
    }
    return CallEngine(ui::DeviceArguments{address, deviceList, communityKey}, &Engine::GetDeviceInformation);
}

int WINAPI GetLocalDeviceInformation(const wchar_t* portOrModel, const wchar_t* optionXml, HGLOBAL* deviceList) {
    if (IsMissing(portOrModel) || deviceList == nullptr) {
        return SCOUTWIN_MISSING_ARGUMENT;
    }
    return CallEngine(ui::DeviceArguments{portOrModel, deviceList, L"Public"}, [&](Engine& engine) {
        engine.SetOptionXml(optionXml);
        engine.GetLocalDeviceInformation();
    });
}

int WINAPI GetMultiDeviceInformation(const wchar_t* portsXml, const wchar_t* optionXmlOrAppName, HGLOBAL* deviceList,
                                     const wchar_t* communityKey, BOOL save) {
    if (portsXml == nullptr || deviceList == nullptr) {
        return SCOUTWIN_MISSING_ARGUMENT;
    }
    return CallEngine(ui::MultiDeviceArguments{portsXml, optionXmlOrAppName, deviceList, communityKey, save != FALSE},
                      &Engine::GetMultiDeviceInformation);
}

int WINAPI IsOnlineDevice(const wchar_t* address, const wchar_t* communityKey, BOOL* online) {
    if (IsMissing(address) || online == nullptr) {
        return SCOUTWIN_MISSING_ARGUMENT;
    }
    return CallEngine(ui::DeviceArguments{address, nullptr, communityKey},
                      [&](const Engine& engine) { *online = engine.IsOnlineDevice() ? TRUE : FALSE; });
}
