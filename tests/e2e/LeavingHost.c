/* A host that searches and then leaves, while the library's background thread is still running. With the argument
 * "unload" it frees the library in between; with "abrupt" it skips the C runtime's orderly exit. */
#include <scoutwin.h>
#include <string.h>

#include "LeavingHost.h"

typedef int(WINAPI* SearchFunction)(HGLOBAL*, const wchar_t*);

static BOOL FindsAPrinter(HMODULE library) {
    const SearchFunction search = (SearchFunction)(void (*)(void))GetProcAddress(library, "GetConnectedNWDevices");
    HGLOBAL list = NULL;
    return search != NULL && search(&list, NULL) == SCOUTWIN_OK && list != NULL;
}

int main(int count, char** arguments) {
    const char* way = count > 1 ? arguments[1] : "";
    const HMODULE library = LoadLibraryW(L"Scoutwin.dll");
    if (library == NULL || !FindsAPrinter(library)) {
        return kHostFoundNothing;
    }
    if (strcmp(way, "unload") == 0) {
        FreeLibrary(library);
        if (GetModuleHandleW(L"Scoutwin.dll") == NULL) {
            return kHostLostTheCodeOfARunningThread;
        }
        if (!FindsAPrinter(LoadLibraryW(L"Scoutwin.dll")) || !FreeLibrary(library)) {
            return kHostFoundNothing;
        }
    }
    if (strcmp(way, "abrupt") == 0) {
        ExitProcess(kHostLeftWell);
    }
    return kHostLeftWell;
}
