/* A host in C that binds late, by ordinal. */
#include <scoutwin.h>

enum { kFreeDataOrdinal = 6 };

/* Gives the export's own result, or -1 when ordinal 6 and the name FreeData don't lead to the same
   function. */
int FreeThroughOrdinal(HGLOBAL* block) {
    const HMODULE library = LoadLibraryW(L"Scoutwin.dll");
    const FARPROC byOrdinal = GetProcAddress(library, MAKEINTRESOURCEA(kFreeDataOrdinal));
    int result = -1;
    if (byOrdinal != NULL && byOrdinal == GetProcAddress(library, "FreeData")) {
        result = ((int(WINAPI*)(HGLOBAL*))(void (*)(void))byOrdinal)(block);
    }
    FreeLibrary(library);
    return result;
}
