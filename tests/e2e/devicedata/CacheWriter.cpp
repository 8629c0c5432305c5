// A host in a process of its own, which reads one item from a device into the cache.
//
//     cache_writer HOST ITEM FATAL_WRITE
//
// It waits for the event "CacheWritersGo". It is killed half-way through the file write with that number, if not 0.
#include <scoutwin.h>

#include <string>

#include "lab/ImportRedirection.h"
#include "lab/Lab.h"
#include "platform/Handle.h"
#include "platform/Text.h"

namespace {

int g_writesToLive = 0;

BOOL WINAPI WriteOrDie(HANDLE file, const void* bytes, DWORD length, DWORD* written, OVERLAPPED* overlapped) {
    if (--g_writesToLive == 0) {
        WriteFile(file, bytes, length / 2, written, overlapped);
        TerminateProcess(GetCurrentProcess(), ERROR_PROCESS_ABORTED);
    }
    return WriteFile(file, bytes, length, written, overlapped);
}

}  // namespace

int main(int /*count*/, char** arguments) {
    lab::RequireLab();
    g_writesToLive = std::stoi(arguments[3]);
    lab::ImportRedirection imports(GetModuleHandleW(L"Scoutwin.dll"));
    imports.Redirect<decltype(WriteFile)>("WriteFile", WriteOrDie);

    const platform::Handle ready(OpenSemaphoreW(SEMAPHORE_MODIFY_STATE, FALSE, L"CacheWritersReady"));
    const platform::Handle go(OpenEventW(SYNCHRONIZE, FALSE, L"CacheWritersGo"));
    ReleaseSemaphore(ready.Get(), 1, nullptr);
    WaitForSingleObject(go.Get(), INFINITE);

    HGLOBAL text = nullptr;
    return GetStringDataviaNetwork(std::stoi(arguments[2]), platform::Decode(arguments[1], CP_ACP).c_str(), 0, nullptr,
                                   SCOUTWIN_POLICY_DEVICE_ONLY, 0, L"Vendor", L"public", 0, 0, 0, &text);
}
