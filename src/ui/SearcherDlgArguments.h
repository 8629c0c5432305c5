// What each group of exports hands to the search dialog object, whose constructors they tell apart.
// Texts are copied, and null counts as empty unless a comment says more.
#pragma once

#include "devicelist/HostBridge.h"
#include "platform/window/Window.h"
#include "scoutwin.h"

namespace ui {

// For a dialog that will be shown. The host's own window is not among these: it never becomes the owner.
struct DialogArguments {
    HGLOBAL* resultXml = nullptr;
    const wchar_t* optionXml = nullptr;  // Null gives DialogMode::Add.
    devicelist::HostCallbacks host{};
    const platform::Window* parent = nullptr;
};

// In the next four, `optionText` is an option document or an application name.

struct PropertiesArguments {
    const wchar_t* optionText;
    HGLOBAL* resultXml;
    HostEventSink* sink;
};

struct SavedListArguments {
    const wchar_t* optionText;
    HGLOBAL* resultXml;
};

struct MultiDeviceArguments {
    const wchar_t* portsXml;
    const wchar_t* optionText;
    HGLOBAL* resultXml;
    const wchar_t* communityKey;  // Null leaves that of the option document.
    bool save;
};

struct MergeArguments {
    const wchar_t* optionText;
};

struct DeviceArguments {
    const wchar_t* address;
    HGLOBAL* resultXml;
    const wchar_t* communityKey;
};

// For the searches on the network and on USB.
struct ConnectedArguments {
    HGLOBAL* resultXml;
    const wchar_t* communityKey;
};

struct AddressQueryArguments {
    const wchar_t* ipAddress;
    const wchar_t* macAddress;
    AddressCallback callback;
    const wchar_t* appName;
    const wchar_t* vendor;
};

struct CacheLookupArguments {
    const wchar_t* macAddress;
    const wchar_t* appName;
    const wchar_t* vendor;
    HGLOBAL* ipOut;
    int* statusOut;
};

struct CacheUpdateArguments {
    const wchar_t* ipAddress;
    const wchar_t* macAddress;
    const wchar_t* modelName;
    const wchar_t* vendor;
};

}  // namespace ui
