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

/* ---- Finding devices without a window ----
 *
 * These block while they search, and may run on several threads at once.
 *
 * deviceList    The host's variable for the result. It must hold NULL or a block of an earlier call, which is freed.
 *               Afterwards it holds a device list, or NULL when nothing was found, which is no error:
 *
 *                   <devicelist version="1.0.2"><device>...</device>...</devicelist>
 *
 *               Each <device> has these elements, in this order, even when they are empty: devicename, modelname,
 *               location, comment, userlocation, ipaddress, status, macaddress, deviceid, ext, ipv6address,
 *               systemdescription, serialnumber, iotype, devicepath, port, drivername, printername, listedprintername,
 *               mode, iodetail, vid, pid, vendor, productname, scannerport, systemdevicename, hostname.
 * communityKey  Not the SNMP community, but the name of the registry value that holds it, under
 *               HKEY_CURRENT_USER\Software\<vendor>\SNMPCommunityName. NULL names the key's default value. Without a
 *               stored community it is "public". The vendor is "Quorvel" unless an option document names another.
 * address       An IPv4 or IPv6 address, a host name, or a port such as "USB001": any text with "USB" in it is one.
 *
 * Each gives SCOUTWIN_MISSING_ARGUMENT for an empty address and for NULL in place of an address or an output.
 * No XML text may have a document type declaration: one that has counts as malformed.
 */

/* Every printer that answers a broadcast. */
int WINAPI GetConnectedNWDevices(HGLOBAL* deviceList, const wchar_t* communityKey);

/* Every printer on USB. */
int WINAPI GetConnectedUSBDevices(HGLOBAL* deviceList);

/* The printer at one address. */
int WINAPI GetDeviceInformation(const wchar_t* address, HGLOBAL* deviceList, const wchar_t* communityKey);

/* The USB printer on a port, or of a model. optionXml may be NULL. */
int WINAPI GetLocalDeviceInformation(const wchar_t* portOrModel, const wchar_t* optionXml, HGLOBAL* deviceList);

/* The printers at the addresses of <ports><port>address</port>...</ports>.
 *
 * With `save` they also replace the application's saved list, even when there are none; a malformed portsXml saves
 * nothing. A failed save keeps the old list and gives its Win32 error. optionXmlOrAppName may be NULL, and a
 * communityKey of NULL leaves that of the option document.
 */
int WINAPI GetMultiDeviceInformation(const wchar_t* portsXml, const wchar_t* optionXmlOrAppName, HGLOBAL* deviceList,
                                     const wchar_t* communityKey, BOOL save);

/* Sets *online to 1 when a printer answers at the address, and otherwise to 0. */
int WINAPI IsOnlineDevice(const wchar_t* address, const wchar_t* communityKey, BOOL* online);

/* ---- Self-registration ----
 *
 * DllRegisterServer, DllUnregisterServer, DllGetClassObject and DllCanUnloadNow are exported for regsvr32 and for
 * installers, as the Windows headers declare them. They register a type library without types; nothing needs it.
 */

#ifdef __cplusplus
}
#endif

#endif /* SCOUTWIN_H */
