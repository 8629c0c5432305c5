// The stand-in for tqdevm.dll. DeviceLibraryDouble loads it under that name, and answers its calls.
#include "DeviceLibraryCalls.h"

namespace {

DeviceLibraryCalls* g_calls = nullptr;

}  // namespace

extern "C" {

void __stdcall HandCallsTo(DeviceLibraryCalls* calls) {
    g_calls = calls;
}

BOOL __stdcall DeviceOpen(DWORD platformCode, DWORD mode, WORD vendorId, WORD productId, const char* product) {
    return g_calls->Open(platformCode, mode, vendorId, productId, product);
}

BOOL __stdcall DeviceClose(DWORD platformCode) {
    return g_calls->Close(platformCode);
}

BOOL __stdcall DeviceRead(BYTE* buffer, DWORD length, DWORD* count) {
    return g_calls->Read(buffer, length, count);
}

BOOL __stdcall DeviceWrite(BYTE* buffer, DWORD length, DWORD* count) {
    return g_calls->Write(buffer, length, count);
}

BOOL __stdcall SetDeviceTimeout(DWORD timeoutMs) {
    g_calls->SetTimeout(timeoutMs);
    return FALSE;
}

BOOL __stdcall PortAcquire(DWORD lock) {
    return g_calls->Acquire(lock);
}

BOOL __stdcall PortRelease(DWORD lock) {
    return g_calls->Release(lock);
}
}
