/* Scoutwin: finds printers, faxes and scanners, lets a user choose them, and reads their data.
 *
 * This header is all that a host needs, in C or C++. Every function is __stdcall, and every text is zero-terminated
 * UTF-16 unless it says otherwise. A block that a function hands out belongs to the host, which gives it to FreeData.
 */
#ifndef SCOUTWIN_H
#define SCOUTWIN_H

#include <windows.h>

#ifndef __cplusplus
#include <stdbool.h>
#endif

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

/* ---- Callbacks: none of them may let an exception out ---- */

/* Decides whether the dialog lists a device: non-zero lists it. Called on worker threads, for one device at a time.
 * Both blocks hold zero-terminated UTF-16 XML, and each handle is also the pointer to its text.
 *
 * deviceXml   <device> with the 28 elements of a device list, and in dialog modes 3 and 4 <comparemodelname>.
 *             It stays the library's.
 * contentXml  <content> with the proposed column texts, <column1> to <column5>. To change them, give the block to
 *             GlobalFree and store another from GlobalAlloc(GPTR, ...), which the library frees.
 */
typedef BOOL(CALLBACK* DeviceFilterCallback)(HGLOBAL deviceXml, HGLOBAL* contentXml);

/* Gets the dialog's window once, before it is shown. */
typedef void(CALLBACK* WindowCallback)(HWND dialog);

/* Asked when the user presses Add, with the number of chosen devices; false keeps the dialog open. Not __stdcall. */
typedef bool(__cdecl* CloseCallback)(int deviceCount);

/* Gets the outcome of an address query.
 *
 * code    0 the device was found; 1 it was not found, or not looked for
 * status  0 it has a new address; 1 another device answers at the asked address; 2 the address is unchanged
 *
 * The two blocks belong to the host, which takes them out of the variables before it returns. An empty text is NULL.
 */
typedef void(CALLBACK* AddressCallback)(int* code, int* status, HGLOBAL* ipAddress, HGLOBAL* macAddress);

/* ---- The event sink: an object of the host that takes part in a dialog ----
 *
 * It has exactly four __thiscall slots and no virtual destructor, so an object from any compiler fits. The host owns
 * it and keeps it alive until the function that it was passed to returns.
 *
 * FilterDevice  As DeviceFilterCallback.
 * InitWindow    A dialog's window is about to be skinned or placed.
 * HandleEvent   A named event, such as "addbtn.onclick". Setting *handled keeps the library from showing its own
 *               message; a question then counts as agreed to only when IDYES is returned. `data` is the current result
 *               document or NULL, and `context` points to an empty text. For "LoadNARVSchema.Event", `data` is the name
 *               of a skin INI file or empty, and `context` is the window to skin.
 * LayoutWindow  A secondary dialog has arranged its controls.
 */
#ifdef __cplusplus

struct HostEventSink {
    virtual BOOL __thiscall FilterDevice(HGLOBAL deviceXml, HGLOBAL* contentXml) = 0;
    virtual void __thiscall InitWindow(HWND window) = 0;
    virtual int __thiscall HandleEvent(const wchar_t* name, const wchar_t* data, void* context, BOOL* handled) = 0;
    virtual void __thiscall LayoutWindow(HWND window) = 0;

protected:
    ~HostEventSink() = default;
};

#else

/* A host in C declares each slot as `SCOUTWIN_SLOT Name(SCOUTWIN_SELF, ...)`, and finds its object in `self`. */
#if defined(_MSC_VER) && !defined(__clang__)
/* This compiler has no __thiscall in C. __fastcall with an unused second argument is the same on the stack. */
#define SCOUTWIN_SLOT __fastcall
#define SCOUTWIN_SELF struct HostEventSink *self, void *unusedRegister
#else
#define SCOUTWIN_SLOT __thiscall
#define SCOUTWIN_SELF struct HostEventSink* self
#endif

typedef struct HostEventSink {
    const struct HostEventSinkSlots* slots;
} HostEventSink;

typedef struct HostEventSinkSlots {
    BOOL(SCOUTWIN_SLOT* FilterDevice)(SCOUTWIN_SELF, HGLOBAL deviceXml, HGLOBAL* contentXml);
    void(SCOUTWIN_SLOT* InitWindow)(SCOUTWIN_SELF, HWND window);
    int(SCOUTWIN_SLOT* HandleEvent)(SCOUTWIN_SELF, const wchar_t* name, const wchar_t* data, void* context,
                                    BOOL* handled);
    void(SCOUTWIN_SLOT* LayoutWindow)(SCOUTWIN_SELF, HWND window);
} HostEventSinkSlots;

#endif

/* ---- Memory ---- */

/* Frees a block and sets the variable to NULL. SCOUTWIN_MISSING_ARGUMENT when it holds none. */
int WINAPI FreeData(HGLOBAL* block);

/* Another name for FreeData. */
int WINAPI FreeDeviceList(HGLOBAL* block);

#ifdef __cplusplus
}
#endif

#endif /* SCOUTWIN_H */
