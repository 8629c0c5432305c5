/* A host in C that lists the printers of its network. */
#include <scoutwin.h>

int ListPrintersFromC(wchar_t* text, int size) {
    HGLOBAL list = NULL;
    const int result = GetConnectedNWDevices(&list, NULL);
    if (result != SCOUTWIN_OK || list == NULL) {
        return result;
    }
    lstrcpynW(text, (const wchar_t*)list, size);
    return FreeData(&list);
}
