// A host that is killed when the library has written half of a file: "devices.xml" or, for any other argument, the
// address cache. It then ends with ERROR_PROCESS_ABORTED.
#include <scoutwin.h>

#include <string_view>

#include "lab/ImportRedirection.h"

namespace {

BOOL WINAPI WriteHalfAndDie(HANDLE file, LPCVOID bytes, DWORD count, DWORD* written, OVERLAPPED* overlapped) {
    WriteFile(file, bytes, count / 2, written, overlapped);
    return TerminateProcess(GetCurrentProcess(), ERROR_PROCESS_ABORTED);
}

}  // namespace

int main(int argc, char** argv) {
    lab::ImportRedirection imports(GetModuleHandleW(L"Scoutwin.dll"));
    imports.Redirect<decltype(WriteFile)>("WriteFile", WriteHalfAndDie);
    if (argc > 1 && std::string_view(argv[1]) == "devices.xml") {
        MergeDevicelistXML(L"Killed");
    } else {
        UpdateCache(L"198.18.0.11", L"00005E00530B", L"X2", L"Killed");
    }
    return 0;
}
