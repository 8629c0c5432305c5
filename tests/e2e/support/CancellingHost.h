// A host that takes part in every dialog only to close it at once, and takes whatever an address query hands it.
// For tests that call the interactive exports for what they do with their arguments, not for what a user does.
#pragma once

#include <scoutwin.h>

namespace e2e {

inline void CALLBACK CancelWindow(HWND dialog) {
    PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
}

inline BOOL CALLBACK ListEveryDevice(HGLOBAL /*deviceXml*/, HGLOBAL* /*contentXml*/) {
    return TRUE;
}

inline bool __cdecl CloseAlways(int /*deviceCount*/) {
    return true;
}

inline void CALLBACK TakeAddresses(int* /*code*/, int* /*status*/, HGLOBAL* ipAddress, HGLOBAL* macAddress) {
    for (HGLOBAL* block : {ipAddress, macAddress}) {
        if (*block != nullptr) {
            FreeData(block);
        }
    }
}

// Declines every question that the library would ask the user.
class CancellingSink final : public HostEventSink {
public:
    BOOL __thiscall FilterDevice(HGLOBAL deviceXml, HGLOBAL* contentXml) override {
        return ListEveryDevice(deviceXml, contentXml);
    }
    void __thiscall InitWindow(HWND window) override { CancelWindow(window); }
    int __thiscall HandleEvent(const wchar_t* /*name*/, const wchar_t* /*data*/, void* /*context*/,
                               BOOL* handled) override {
        *handled = TRUE;
        return IDNO;
    }
    void __thiscall LayoutWindow(HWND /*window*/) override {}
};

}  // namespace e2e
