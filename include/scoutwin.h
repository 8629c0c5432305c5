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
    SCOUTWIN_NO_DEVICE_DATA = 13,         /* ERROR_INVALID_DATA: neither the device nor the cache gave the item */
    SCOUTWIN_CACHE_NOT_UPDATED = 17,      /* ERROR_NOT_SAME_DEVICE: the address cache could not be written */
    SCOUTWIN_LIST_TOO_LARGE = 223,        /* ERROR_FILE_TOO_LARGE: a saved list is, or would be, over 16 MiB */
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

/* Gets the outcome of an address query: a SCOUTWIN_DEVICE_ code and a SCOUTWIN_ADDRESS_ status (see "Tracking a
 * device's address"), and the addresses of the device that was found, or else the asked ones.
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

#if defined(__GNUC__) && !defined(__clang__)
/* GCC applies __thiscall to a plain function in C, but -Wpedantic warns that it is meant for methods. */
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wattributes"
#endif
typedef struct HostEventSinkSlots {
    BOOL(SCOUTWIN_SLOT* FilterDevice)(SCOUTWIN_SELF, HGLOBAL deviceXml, HGLOBAL* contentXml);
    void(SCOUTWIN_SLOT* InitWindow)(SCOUTWIN_SELF, HWND window);
    int(SCOUTWIN_SLOT* HandleEvent)(SCOUTWIN_SELF, const wchar_t* name, const wchar_t* data, void* context,
                                    BOOL* handled);
    void(SCOUTWIN_SLOT* LayoutWindow)(SCOUTWIN_SELF, HWND window);
} HostEventSinkSlots;
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

#endif

/* ---- Memory ---- */

/* Frees a block and sets the variable to NULL. SCOUTWIN_MISSING_ARGUMENT when it holds none. */
int WINAPI FreeData(HGLOBAL* block);

/* Another name for FreeData. */
int WINAPI FreeDeviceList(HGLOBAL* block);

/* ---- Letting the user choose devices ----
 *
 * These show the modal search dialog on the calling thread, whose active window owns it; `parent` is not used.
 *
 * language      0 stands for the user's preferred language. One without a translation gives English.
 * optionXml     <option>...</option>, or NULL for mode 1 with all defaults. Its main elements:
 *
 *                 dialogmode     1 search and add; 2 choose devices to delete; 3 and 4 choose printers for a colour
 *                                profile, after their login; 5 choose one device of the saved list, and edit that list
 *                 appname        The application, whose saved list mode 5 shows; vendor is the folder above it.
 *                 iotype         What a search looks for: Network (the default), Local or All
 *                 devicelist     The host's devices: mode 1 hides them, the others list them. In modes 2 to 4 their
 *                                rows show their <column1> to <column5>.
 *                 basiccolumn    The column, 3 by default, whose text tells devices apart
 *                 properties     1 offers the Properties button in mode 5.
 *                 caption, smallbutton1, column1 to column5   Replace the title, "Add" and the columns' captions.
 *                 login_id, login_password, login_issavedid   The login that modes 3 and 4 offer
 *                 snmp_community_key   As communityKey below
 *
 * dialogResult  Gets IDOK or IDCANCEL, or -1 when no window could be made. May be NULL.
 * deviceList    As below. After IDOK it lists the chosen devices. After IDCANCEL it lists none, or in mode 5 all that
 *               were shown. In modes 3 and 4 its root has the attributes update, saveid, loginid and loginpassword.
 *
 * An application shows one dialog at a time: while another is open, a call returns SCOUTWIN_OK and writes nothing, so
 * give *dialogResult a value beforehand. When the system refuses the mutex that guards this, the call shows nothing
 * either, and returns the Win32 error. Modes 3 and 4 give SCOUTWIN_LOGIN_REFUSED when the first device refuses the
 * login; they send that login, over plain http, to every printer that a search finds and the filter accepts. Mode 5
 * saves the user's changes on OK only; when it can't, it still returns the device, with the file's Win32 error. A
 * list that can't be written, where memory runs short, gives ERROR_OUTOFMEMORY (14).
 */
int WINAPI GetDeviceList(HWND parent, LANGID language, DeviceFilterCallback filter, const wchar_t* optionXml,
                         int* dialogResult, HGLOBAL* deviceList, WindowCallback windowCallback);

/* The same with an event sink in place of the callbacks. */
int WINAPI GetDeviceList2(HWND parent, LANGID language, const wchar_t* optionXml, int* dialogResult,
                          HGLOBAL* deviceList, HostEventSink* sink);

/* The same with a two-letter code, such as "EN", "GR" or "KR"; NULL or empty for the user's preferred language. */
int WINAPI GetDeviceList_LCode(HWND parent, const char* languageCode, const wchar_t* optionXml, int* dialogResult,
                               HGLOBAL* deviceList, HostEventSink* sink);

/* As GetDeviceList, into a buffer of bufferLength characters. When the document and its terminator do not fit, the
 * buffer stays as it was and the result is SCOUTWIN_BUFFER_TOO_SMALL.
 */
int WINAPI GetDeviceList3(CloseCallback closeCallback, HWND parent, LANGID language, DeviceFilterCallback filter,
                          const wchar_t* optionXml, int* dialogResult, wchar_t* buffer, int bufferLength,
                          WindowCallback windowCallback);

/* Shows one device with its picture, and lets the user edit its location and comment: the first device of the option
 * document, or else the one that the saved list remembers. OK saves the texts and puts the device in deviceList, which
 * may be NULL; Cancel writes nothing. SCOUTWIN_DEVICE_NOT_CONNECTED when there is no such device, and the Win32 error
 * of a saved list that can't be read or written.
 */
int WINAPI ShowPropertiesUI(const wchar_t* optionXmlOrAppName, HGLOBAL* deviceList, HostEventSink* sink);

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
 *               Of each text that a device tells of itself 255 characters are kept, of deviceid 4095, cut between
 *               characters. A list, here or from a dialog, holds at most 32 MiB of text: past that the devices with
 *               the longest texts are left out, which only devices whose texts are many times the usual make.
 * communityKey  Not the SNMP community, but the name of the registry value that holds it, under
 *               HKEY_CURRENT_USER\Software\<vendor>\SNMPCommunityName. NULL names the key's default value. Without a
 *               stored community it is "public". The vendor is "Quorvel" unless an option document names another.
 * address       An IPv4 or IPv6 address, a host name, or a port such as "USB001": any text with "USB" in it is one.
 *
 * Each gives SCOUTWIN_MISSING_ARGUMENT for an empty address and for NULL in place of an address or an output.
 * No XML text may have a document type declaration: one that has counts as malformed.
 */

/* Every printer that answers a broadcast. One that has both IPv4 and IPv6 is listed at each address, as two agents.
 * The broadcast hears at most 8192 answering agents, and the search among them ends within 30 s however many answer.
 * It asks each agent that answers as a printer what it is, ten at a time, and an agent still waiting for that when the
 * search ends is not listed: the 30 s hold all 8192 agents where they answer at once (8000 took 13 to 14 s), but about
 * 3700 that answer 20 ms late and about 1800 that answer 50 ms late (3590 to 3845 and 1789 to 1810 in two runs). The
 * details of the printers found are read after it, for at most 30 s more, and a printer whose details were not read
 * by then is listed with what the search found.
 *
 * The details are read on up to 32 threads of the library's own, each with a stack of 256 KiB whatever the host's
 * program asks for, and at most 64 of them in the process for all the calls that run at once; where they run short,
 * the calling thread reads details too. It handles no messages meanwhile: nothing sent to the calling thread's windows
 * runs inside the call.
 *
 * Agents that answer with texts as long as a datagram holds cost the search what the bounds of their texts keep: in the
 * lab 8192 of them, each text 60,000 characters long, took it to 240 to 281 MiB at its peak in three runs beside
 * ordinary printers, and to 194 MiB in one run once their records came with discovery; 2000 to 256 MiB and 1000 to
 * 174 MiB. It describes as many of them as its 30 s allow, and the
 * list holds 964 of them. */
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
 * nothing. A failed save keeps the old list, hands out none, and gives its Win32 error: SCOUTWIN_LIST_TOO_LARGE for
 * devices whose list would be over 16 MiB. optionXmlOrAppName may be NULL, and a communityKey of NULL leaves that of
 * the option document.
 */
int WINAPI GetMultiDeviceInformation(const wchar_t* portsXml, const wchar_t* optionXmlOrAppName, HGLOBAL* deviceList,
                                     const wchar_t* communityKey, BOOL save);

/* Sets *online to 1 when a printer answers at the address, and otherwise to 0. */
int WINAPI IsOnlineDevice(const wchar_t* address, const wchar_t* communityKey, BOOL* online);

/* ---- The saved list ----
 *
 * An application's chosen devices are a device list in <application data>\<vendor>\NARV\<folder>\devices.xml, with a
 * <selecteddevice> element for the one that the user last selected. The folder is the option "xmldevicepath", or else
 * the application's name. When there is neither, or when a name has a wildcard or would lead out of the NARV folder,
 * these functions do nothing and report success.
 *
 * The file is only ever replaced whole; of two writers at once the later wins. One that can't be read or written stays
 * as it is, and the function gives the Win32 error. No list is saved larger than 16 MiB, which is all that is read
 * back: a save that would pass it keeps the old file, and gives SCOUTWIN_LIST_TOO_LARGE. A file that is larger, as an
 * older version could write, gives the same error to the functions that read it, and is replaced like a malformed one
 * by the next save of a whole list: MergeDevicelistXML, GetMultiDeviceInformation, and OK in the dialog's mode 5 or
 * in ShowPropertiesUI.
 *
 * A list that these hand out holds at most 32 MiB of text, as a search's does: a file that they read can be more than
 * that once its markup is escaped, and then the devices with the longest texts are left out. A function that fails
 * leaves deviceList as it was.
 *
 * optionXmlOrAppName  An option document, or just the application's name, for the vendor "Quorvel".
 * deviceList          As above: it must hold NULL or a block of an earlier call.
 */

/* The saved devices. A missing or malformed file gives a list without any. */
int WINAPI GetPrinterList(const wchar_t* optionXmlOrAppName, HGLOBAL* deviceList);

/* A list of just the selected device, or NULL when none is selected. A device too long for a list leaves it empty. */
int WINAPI GetSelectedDevice(const wchar_t* optionXmlOrAppName, HGLOBAL* deviceList);

/* Appends those devices of /option/devicelist that are not saved yet, and asks each network device that comes without
 * a MAC address for it. Devices are told apart by MAC address, with regard to case; without one by "devicepath", and
 * without that by "ipaddress". A file that is malformed, or over 16 MiB, is replaced.
 *
 * Unlike the others it gives 1 for success, and 0 for NULL or a file that can't be read or written.
 */
BOOL WINAPI MergeDevicelistXML(const wchar_t* optionXml);

/* Saves the current data of the USB printers and scanners, and the MAC addresses that were missing. The user's
 * "comment" and "userlocation" stay, as do the devices that don't answer; one without an address is dropped.
 *
 * The calling thread's window messages are dispatched meanwhile. appName must not be empty, but it is optionXml that
 * names the list. A malformed file is left alone, and so is one over 16 MiB. ERROR_TIMEOUT: another call of this
 * program held the list for 10 s; another Win32 error: the system refused the mutex that guards the list.
 */
int WINAPI RefreshDeviceList(const wchar_t* appName, const wchar_t* optionXml);

/* Deletes the list's folder with everything in it. Files that can't be deleted are not reported. */
int WINAPI RemoveDeviceList(const wchar_t* optionXmlOrAppName);

/* ---- Tracking a device's address ----
 *
 * Where each device was last seen is cached in <application data>\<vendor>\NARV\NARVCache.xml. The text "0" in the
 * value "OptionValue" under HKEY_CURRENT_USER\Software\<vendor>\NARV\<appName> switches tracking off: nothing is sent
 * then, and no device is found.
 *
 * macAddress  Twelve hexadecimal digits, in either case. A device that reports none counts as the one asked for.
 * vendor      Empty, or except for UpdateCache NULL, stands for "Quorvel". No other argument may be NULL.
 */

enum { SCOUTWIN_DEVICE_FOUND = 0, SCOUTWIN_DEVICE_NOT_FOUND = 1 /* or not looked for */ };

enum {
    SCOUTWIN_ADDRESS_CHANGED = 0,      /* the device has a new address */
    SCOUTWIN_ADDRESS_OTHER_DEVICE = 1, /* another device answers at the asked address */
    SCOUTWIN_ADDRESS_UNCHANGED = 2     /* also when the device was not found */
};

enum { SCOUTWIN_CACHE_CONFIRMED = 0, SCOUTWIN_CACHE_UNCONFIRMED = 1 };

/* Looks for the device at its address, then at the cached one, then by a broadcast with the bounds in time of
 * GetConnectedNWDevices, and returns at once. The callback is called exactly once: on a worker thread, or with
 * tracking off before the function returns. The library stays loaded for the worker, even after FreeLibrary.
 *
 * The queries of a process are worked on 32 at a time; the others wait their turn, and one whose turn has not come
 * within 2 minutes is reported as not found with the asked values. A query that comes to a broadcast shares one that
 * began after it was asked; else it waits for the next, which begins when the one that runs has ended and serves all
 * that came meanwhile: per vendor and community, one broadcast runs at a time. The callbacks run on threads of the
 * library's own, with the stack that the host's program asks for: 4 of them, and while each of those is in a callback
 * and a report has waited half a second, one more, up to 16 in all. So a callback that waits holds up the others'
 * reports for half a second at most, until 16 wait at once; then the others wait for one of them to return.
 */
int WINAPI QueryDeviceAddress(const wchar_t* ipAddress, const wchar_t* macAddress, AddressCallback callback,
                              const wchar_t* appName, const wchar_t* vendor);

/* The same, but the callback is called on the calling thread, once the query is done, before the function returns:
 * it waits behind no other query's callback. The call handles no messages meanwhile. With tracking off, likewise.
 */
int WINAPI QueryDeviceAddressSync(const wchar_t* ipAddress, const wchar_t* macAddress, AddressCallback callback,
                                  const wchar_t* appName, const wchar_t* vendor);

/* The cached address, and as *status whether the device has just confirmed it. *ipAddress must hold NULL or a block of
 * an earlier call; it stays as it is when nothing is cached, and becomes NULL with tracking off.
 */
int WINAPI GetIPAddressFromCache(const wchar_t* macAddress, const wchar_t* appName, const wchar_t* vendor,
                                 HGLOBAL* ipAddress, int* status);

/* Stores a device's address without asking it. SCOUTWIN_CACHE_NOT_UPDATED when the file can't be read or written. A
 * file that is malformed, or over 16 MiB, is replaced by one that holds just this device.
 */
int WINAPI UpdateCache(const wchar_t* ipAddress, const wchar_t* macAddress, const wchar_t* modelName,
                       const wchar_t* vendor);

/* ---- Windows Firewall ----
 *
 * These need administrator rights. NULL counts as empty.
 */

/* Allows all inbound traffic to a program, in every profile, by a rule of that name, unless there is one. Where no
 * rule can be added, the program becomes an authorised application of the profiles; a rule that was refused is still
 * reported. E_INVALIDARG for an empty path.
 */
HRESULT WINAPI AddFirewallException(const wchar_t* applicationPath, const wchar_t* ruleName);

/* Removes the rule and the authorised applications. It tries them all, and gives the last failure. */
HRESULT WINAPI RemoveFirewallException(const wchar_t* applicationPath, const wchar_t* ruleName);

/* ---- Reading a device's data ----
 *
 * These block until the device has answered or the request has failed, and may run on several threads at once.
 * A NULL text counts as empty. The outputs must be valid pointers; what they held before is not freed.
 *
 * text           Gets a block with a zero-terminated text.
 * bytes, length  Get a block and the number of its bytes. Free it with FreeData((HGLOBAL*)&bytes), also when the
 *                length is 0.
 * timeoutMs      For each attempt; anything below 3000 counts as 3000.
 *
 * A function that gives a DEVICEPROTOCOL_RESULT writes its outputs only on success, unless it says otherwise.
 */

typedef enum DEVICEPROTOCOL_RESULT {
    DEVICEPROTOCOL_SUCCESS = 0,
    DEVICEPROTOCOL_BAD_REPLY = 1,   /* USB only: a malformed reply, or a device that can't be opened */
    DEVICEPROTOCOL_TIMEOUT = 2,     /* the request failed: no answer, or an address that can't be used */
    DEVICEPROTOCOL_INVALID_DATA = 3 /* an answer without a usable value, or no memory for it */
} DEVICEPROTOCOL_RESULT;

/* -- SNMP, version 1 --
 *
 * host       An IPv4 or IPv6 address, or a host name.
 * oid        Dotted numbers. Anything else gives DEVICEPROTOCOL_TIMEOUT, and nothing is sent.
 * community  The community itself. When it is empty: the one stored for the vendor "Quorvel" as the value "NARV", even
 *            an empty one, or "public" when none is stored or it has more than 260 bytes. A value of any type is read
 *            as UTF-16 text up to its first zero: a REG_DWORD of 0x37 gives "7", a REG_MULTI_SZ its first text.
 * retries    Further attempts of a get. A get-next always makes one further attempt.
 *
 * A get of an object that the device lacks gives DEVICEPROTOCOL_TIMEOUT; a get-next beyond the last one gives
 * DEVICEPROTOCOL_INVALID_DATA. A value of another kind than the function's is a success, with 0 or an empty text.
 */
DEVICEPROTOCOL_RESULT WINAPI GetSNMPValueInt(const wchar_t* host, const wchar_t* oid, const wchar_t* community,
                                             int retries, int timeoutMs, int* value);
DEVICEPROTOCOL_RESULT WINAPI GetSNMPValueString(const wchar_t* host, const wchar_t* oid, const wchar_t* community,
                                                int retries, int timeoutMs, HGLOBAL* text);
DEVICEPROTOCOL_RESULT WINAPI GetSNMPValueBinary(const wchar_t* host, const wchar_t* oid, const wchar_t* community,
                                                int retries, int timeoutMs, BYTE** bytes, int* length);
DEVICEPROTOCOL_RESULT WINAPI GetSNMPNextValueInt(const wchar_t* host, const wchar_t* oid, const wchar_t* community,
                                                 int retries, int timeoutMs, int* value);
DEVICEPROTOCOL_RESULT WINAPI GetSNMPNextValueString(const wchar_t* host, const wchar_t* oid, const wchar_t* community,
                                                    int retries, int timeoutMs, HGLOBAL* text);
DEVICEPROTOCOL_RESULT WINAPI GetSNMPNextValueBinary(const wchar_t* host, const wchar_t* oid, const wchar_t* community,
                                                    int retries, int timeoutMs, BYTE** bytes, int* length);

/* Stores a community ("public" for an empty one) under HKEY_CURRENT_USER\Software\<vendor>\SNMPCommunityName, as the
 * default value and as "NARV". Gives the registry's Win32 status, or ERROR_INVALID_PARAMETER (87) for a community of
 * more than 129 characters, which is not stored, since no call would read it.
 */
int WINAPI SetSNMPCommunityName(const wchar_t* community, const wchar_t* vendor);

/* -- HTTP --
 *
 * A read tries http and, when that fails, https. `path` starts with a slash and may have a query. An error page is an
 * answer like any other; a body that was cut short is not. Each step of a request waits 3 seconds, and a whole call at
 * most 30 seconds over both schemes. A body of more than 8 MiB, announced or sent, is not read further. Past either
 * bound the call fails as for a body cut short, with DEVICEPROTOCOL_TIMEOUT. At most 4 requests run at once to one
 * device, however its address is spelled and wherever its redirects lead, and 64 to all: a call past that waits its
 * turn within its 30 seconds.
 *
 * A redirect to another scheme, host or port gets neither the login nor the Authorization and Cookie lines of
 * `headers`, and one to an address with a user-info part ("http://device?@other/") is not followed: it is the answer.
 *
 * Printers sign their own certificates, so these are NOT CHECKED: https hides the data from those who only listen,
 * but does not prove which device answers.
 */

typedef enum MODE_HTTP { MODE_HTTP_PLAIN = 0, MODE_HTTP_SECURE = 1 } MODE_HTTP;

/* The body is decoded as UTF-8 when the response says so, and otherwise in the system's code page. */
DEVICEPROTOCOL_RESULT WINAPI GetHTTPStringData(const wchar_t* host, const wchar_t* path, HGLOBAL* text);
DEVICEPROTOCOL_RESULT WINAPI GetHTTPBinaryData(const wchar_t* host, const wchar_t* path, BYTE** bytes, int* length);

/* The MODE_HTTP that answers. Always written: MODE_HTTP_PLAIN when neither does. */
DEVICEPROTOCOL_RESULT WINAPI GetHTTPMode(const wchar_t* host, const wchar_t* path, int* mode);

/* Posts a body with one MODE_HTTP only. `headers` holds further request headers, with CR LF between them. */
DEVICEPROTOCOL_RESULT WINAPI SetHTTPData(const wchar_t* host, const wchar_t* path, const wchar_t* headers, int mode,
                                         const BYTE* body, int bodyLength, BYTE** reply, int* replyLength);

/* The same with Basic authentication, which plain http sends readable to anyone on the way. */
DEVICEPROTOCOL_RESULT WINAPI SetHTTPDataWithAuth(const wchar_t* host, const wchar_t* path, const wchar_t* headers,
                                                 int mode, const BYTE* body, int bodyLength, const wchar_t* userName,
                                                 const wchar_t* password, BYTE** reply, int* replyLength);

/* -- USB --
 *
 * port  A printer port such as "USB001", in the letter case that Windows gives it.
 *
 * What a USB printer sends of one item is held to 8 MiB, and the printer-utility and scanner documents, which come in
 * many small requests, to 30 seconds.
 */

typedef struct USBCONTROL_INFO {
    WORD requestType; /* 0xC1 for a vendor request, 0xA1 for a class request */
    WORD request;
    WORD value;
    WORD index;
} USBCONTROL_INFO;

/* One control request from the device to the host, for up to 1024 bytes. */
DEVICEPROTOCOL_RESULT WINAPI GetUSBControlData(const wchar_t* port, USBCONTROL_INFO request, int timeoutMs,
                                               BYTE** bytes, int* length);

/* The device answers cmd1 with a header of len1 bytes, whose last four are the data's length, high byte first. */
typedef struct USBBULK_INFO {
    BYTE cmd1[256];
    DWORD len1; /* 4 to 256 */
    BYTE cmd2[256];
    DWORD len2; /* at most 256 */
} USBBULK_INFO;

typedef enum USBBULK_TYPE {
    USBBULK_ONE_COMMAND = 1, /* The data follows the header. It is handed out with one more byte, which is zero. */
    USBBULK_TWO_COMMANDS = 2 /* Or any other value. The data follows cmd2, and is handed out up to its first zero. */
} USBBULK_TYPE;

/* One exchange over the bulk pipes. It needs the device maker's tqdevm.dll beside Scoutwin.dll, beside the host program
 * or in the system folder; one in the current folder or on PATH is never loaded. Command lengths that are out of range
 * give DEVICEPROTOCOL_INVALID_DATA. A data length of more than 8 MiB in the header is a DEVICEPROTOCOL_BAD_REPLY, and
 * nothing more is sent or read.
 */
DEVICEPROTOCOL_RESULT WINAPI GetUSBBulkData(const wchar_t* port, int bulkType, USBBULK_INFO request, int timeoutMs,
                                            BYTE** bytes, int* length);

/* -- Items through the cache --
 *
 * Whatever these read from a device is kept in <common application data>\<vendor>\PrinterData, which all users share.
 * The vendor of a process's first call fixes that folder for the later ones. It takes at most 256 MiB: the devices
 * recorded longest ago make room.
 *
 * keyType, key  Which device's items to look for in the cache; letter case does not count.
 * timeoutMs     0 stands for 5000.
 * validityDays  For SCOUTWIN_CHECK_AGE; 0 stands for 5.
 * community     Also stored, as by SetSNMPCommunityName: an empty one replaces the vendor's by "public".
 *
 * They give SCOUTWIN_OK or SCOUTWIN_NO_DEVICE_DATA. `text` gets a block in both cases, bytes only on success.
 */

enum {
    SCOUTWIN_ITEM_CAP_XML = 0, /* The three documents are texts; as bytes they come from the cache's file only. */
    SCOUTWIN_ITEM_KT_XML = 1,
    SCOUTWIN_ITEM_SCAN_XML = 2,
    SCOUTWIN_ITEM_DEVICE_ID = 3,     /* text only */
    SCOUTWIN_ITEM_EXT_DEVICE_ID = 4, /* text only */
    SCOUTWIN_ITEM_LOCATION = 5,      /* text only; empty over USB */
    SCOUTWIN_ITEM_DEVICE_IMAGE = 6   /* bytes only */
};

enum {
    SCOUTWIN_KEY_SERIAL_NUMBER = 0,
    SCOUTWIN_KEY_MAC_ADDRESS = 1, /* twelve hexadecimal digits */
    SCOUTWIN_KEY_MODEL = 2,
    SCOUTWIN_KEY_PORT_NAME = 3 /* the port or host that the device was last read at */
};

enum {
    SCOUTWIN_POLICY_CACHE_IF_VALID = 0, /* the cache when the check passes or the device is away, else the device */
    SCOUTWIN_POLICY_DEVICE_FIRST = 1,   /* the cache when the device can't be read */
    SCOUTWIN_POLICY_CACHE_ONLY = 2,     /* nothing is sent */
    SCOUTWIN_POLICY_DEVICE_ONLY = 3
};

/* When a cached item counts as valid. */
enum {
    SCOUTWIN_CHECK_BOOT_COUNT = 0, /* the device counts its starts, and the count has not gone up */
    SCOUTWIN_CHECK_BOOT_TIME = 1,  /* it has not been started since; never over USB */
    SCOUTWIN_CHECK_AGE = 2,        /* the item is younger than validityDays */
    SCOUTWIN_CHECK_ALL = 3         /* all three; over USB without the boot time */
};

int WINAPI GetStringDataviaNetwork(int itemType, const wchar_t* host, int keyType, const wchar_t* key, int policy,
                                   int check, const wchar_t* vendor, const wchar_t* community, int retries,
                                   int timeoutMs, int validityDays, HGLOBAL* text);
int WINAPI GetBinaryDataviaNetwork(int itemType, const wchar_t* host, int keyType, const wchar_t* key, int policy,
                                   int check, const wchar_t* vendor, const wchar_t* community, int retries,
                                   int timeoutMs, int validityDays, BYTE** bytes, int* length);
int WINAPI GetStringDataviaUSB(int itemType, const wchar_t* port, int keyType, const wchar_t* key, int policy,
                               int check, const wchar_t* vendor, int timeoutMs, int validityDays, HGLOBAL* text);
int WINAPI GetBinaryDataviaUSB(int itemType, const wchar_t* port, int keyType, const wchar_t* key, int policy,
                               int check, const wchar_t* vendor, int timeoutMs, int validityDays, BYTE** bytes,
                               int* length);

/* ---- Self-registration ----
 *
 * DllRegisterServer, DllUnregisterServer, DllGetClassObject and DllCanUnloadNow are exported for regsvr32 and for
 * installers, as the Windows headers declare them. They register a type library without types; nothing needs it.
 */

#ifdef __cplusplus
}
#endif

#endif /* SCOUTWIN_H */
