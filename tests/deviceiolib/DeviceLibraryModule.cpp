// The stand-in for tqdevm.dll. DeviceLibraryDouble loads it under that name, and answers its calls; without it, every
// call fails. Wherever it is loaded from, it leaves a file of its own name with ".loaded" added beside itself.
#include "DeviceLibraryCalls.h"

namespace {

DeviceLibraryCalls* g_calls = nullptr;

void LeaveMark(HINSTANCE module) {
    wchar_t path[MAX_PATH + 16] = {};
    const DWORD length = GetModuleFileNameW(module, path, MAX_PATH);
    if (length > 0 && length < MAX_PATH) {
        lstrcatW(path, L".loaded");
        CloseHandle(CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    }
}

}  // namespace

extern "C" {

BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, void*) {
    if (reason == DLL_PROCESS_ATTACH) {
        LeaveMark(module);
    }
    return TRUE;
}

void __stdcall HandCallsTo(DeviceLibraryCalls* calls) {
    g_calls = calls;
}

BOOL __stdcall DeviceOpen(DWORD platformCode, DWORD mode, WORD vendorId, WORD productId, const char* product) {
    return g_calls != nullptr && g_calls->Open(platformCode, mode, vendorId, productId, product);
}

BOOL __stdcall DeviceClose(DWORD platformCode) {
    return g_calls != nullptr && g_calls->Close(platformCode);
}

BOOL __stdcall DeviceRead(BYTE* buffer, DWORD length, DWORD* count) {
    return g_calls != nullptr && g_calls->Read(buffer, length, count);
}

BOOL __stdcall DeviceWrite(BYTE* buffer, DWORD length, DWORD* count) {
    return g_calls != nullptr && g_calls->Write(buffer, length, count);
}

BOOL __stdcall SetDeviceTimeout(DWORD timeoutMs) {
    if (g_calls != nullptr) {
        g_calls->SetTimeout(timeoutMs);
    }
    return FALSE;
}

BOOL __stdcall PortAcquire(DWORD lock) {
    return g_calls != nullptr && g_calls->Acquire(lock);
}

BOOL __stdcall PortRelease(DWORD lock) {
    return g_calls != nullptr && g_calls->Release(lock);
}
}
