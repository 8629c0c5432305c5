/* Scoutwin: finds printers, faxes and scanners, lets a user choose them, and reads their data.
 *
 * This header is all that a host needs, in C or C++. Every function is __stdcall, and every text is zero-terminated
 * UTF-16 unless it says otherwise. A block that a function hands out belongs to the host, which gives it to FreeData.
 */
#ifndef SCOUTWIN_H
#define SCOUTWIN_H

#include <windows.h>

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Result codes: Win32 error numbers ---- */

enum {
    SCOUTWIN_OK = 0,
    SCOUTWIN_MISSING_ARGUMENT = 6,        /* ERROR_INVALID_HANDLE: a required argument is NULL or empty */
    SCOUTWIN_BUFFER_TOO_SMALL = 8,        /* ERROR_NOT_ENOUGH_MEMORY: the result does not fit the caller's buffer */
    SCOUTWIN_CACHE_NOT_UPDATED = 17,      /* ERROR_NOT_SAME_DEVICE: the address cache could not be written */
    SCOUTWIN_DEVICE_NOT_CONNECTED = 1167, /* ERROR_DEVICE_NOT_CONNECTED */
    SCOUTWIN_LOGIN_REFUSED = 1323         /* ERROR_WRONG_PASSWORD: the device refused the login */
};

/* ---- Memory ---- */

/* Frees a block and sets the variable to NULL. SCOUTWIN_MISSING_ARGUMENT when it holds none. */
int WINAPI FreeData(HGLOBAL* block);

/* Another name for FreeData. */
int WINAPI FreeDeviceList(HGLOBAL* block);

#ifdef __cplusplus
}
#endif

#endif /* SCOUTWIN_H */
