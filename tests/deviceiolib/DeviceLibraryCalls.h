// What the stand-in for tqdevm.dll hands its calls to.
#pragma once

#include <windows.h>

// Lets an object outside the module decide what the module's exported functions return, and see
// their arguments.
struct DeviceLibraryCalls {
    virtual BOOL Open(DWORD platformCode, DWORD mode, WORD vendorId, WORD productId, const char* product) = 0;
    virtual BOOL Close(DWORD platformCode) = 0;
    virtual BOOL Read(BYTE* buffer, DWORD length, DWORD* count) = 0;
    virtual BOOL Write(const BYTE* buffer, DWORD length, DWORD* count) = 0;
    virtual void SetTimeout(DWORD timeoutMs) = 0;
    virtual BOOL Acquire(DWORD lock) = 0;
    virtual BOOL Release(DWORD lock) = 0;

protected:
    // Not virtual but protected, so nothing can delete an implementation through this interface.
    ~DeviceLibraryCalls() = default;
};
