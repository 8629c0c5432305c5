/* What StackHost.c found when it called every export through scoutwin.h. */
#pragma once

#include <wchar.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct ExportCall {
    const char* name;
    long result;
    int balanced; /* The stack pointer was the same after the call as before it. */
} ExportCall;

/* Each fills at most `capacity` calls and gives their number. */

/* Every export once, with NULL, empty or meaningless arguments. */
int CallEveryExportBadly(ExportCall* calls, int capacity);

/* Every export once, with arguments as a host would give them: a printer at `printer` that serves http, and a saved
 * list of the application `appName`.
 */
int CallEveryExportWell(const wchar_t* printer, const wchar_t* appName, ExportCall* calls, int capacity);

/* A call that leaves the stack as it found it only when the checking itself is broken. */
int CallUnbalancedOnPurpose(ExportCall* calls, int capacity);

#ifdef __cplusplus
}
#endif
