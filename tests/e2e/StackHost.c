/* A host in C that calls every export through scoutwin.h and the import library, and reads the stack pointer before
 * and after each call. A callee that removes more or fewer bytes of arguments than the header promises moves it.
 *
 * The compiler stores arguments in space that it set aside beforehand, and takes back at once after each call what a
 * __stdcall callee has removed. So the pointer is the same on both sides of a call only when the callee removed
 * exactly what the header declares.
 */
#include "e2e/StackHost.h"

#include <scoutwin.h>

#include <objbase.h>
#include <stdint.h>

typedef struct Log {
    ExportCall* calls;
    int capacity;
    int count;
} Log;

static void Record(Log* log, const char* name, long result, int balanced) {
    if (log->count < log->capacity) {
        const ExportCall call = {name, result, balanced};
        log->calls[log->count++] = call;
    }
}

#define CALL(log, name, call)                               \
    do {                                                    \
        uintptr_t before_;                                  \
        uintptr_t after_;                                   \
        long result_;                                       \
        __asm__ volatile("movl %%esp, %0" : "=r"(before_)); \
        result_ = (long)(call);                             \
        __asm__ volatile("movl %%esp, %0" : "=r"(after_));  \
        Record(log, name, result_, before_ == after_);      \
    } while (0)

static void Release(HGLOBAL* block) {
    if (*block != NULL) {
        FreeData(block);
    }
}

static void ReleaseBytes(BYTE** bytes) {
    Release((HGLOBAL*)bytes);
}

/* ---- What the dialogs need: each is cancelled as soon as its window exists ---- */

static void CALLBACK CancelWindow(HWND dialog) {
    PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
}

static BOOL CALLBACK ListEveryDevice(HGLOBAL deviceXml, HGLOBAL* contentXml) {
    (void)deviceXml;
    (void)contentXml;
    return TRUE;
}

static bool __cdecl CloseAlways(int deviceCount) {
    (void)deviceCount;
    return true;
}

static BOOL SCOUTWIN_SLOT SinkFilterDevice(SCOUTWIN_SELF, HGLOBAL deviceXml, HGLOBAL* contentXml) {
    (void)self;
    return ListEveryDevice(deviceXml, contentXml);
}

static void SCOUTWIN_SLOT SinkInitWindow(SCOUTWIN_SELF, HWND window) {
    (void)self;
    CancelWindow(window);
}

static int SCOUTWIN_SLOT SinkHandleEvent(SCOUTWIN_SELF, const wchar_t* name, const wchar_t* data, void* context,
                                         BOOL* handled) {
    (void)self;
    (void)name;
    (void)data;
    (void)context;
    *handled = TRUE;
    return IDNO;
}

static void SCOUTWIN_SLOT SinkLayoutWindow(SCOUTWIN_SELF, HWND window) {
    (void)self;
    (void)window;
}

static const HostEventSinkSlots kCancellingSlots = {SinkFilterDevice, SinkInitWindow, SinkHandleEvent,
                                                    SinkLayoutWindow};

/* ---- What the address queries need ---- */

static HANDLE g_answered;

static void CALLBACK TakeAddresses(int* code, int* status, HGLOBAL* ipAddress, HGLOBAL* macAddress) {
    (void)code;
    (void)status;
    Release(ipAddress);
    Release(macAddress);
    SetEvent(g_answered);
}

/* ---- The exports that the Windows headers declare, bound late as installers do ---- */

static FARPROC Export(const char* name) {
    return GetProcAddress(GetModuleHandleW(L"Scoutwin.dll"), name);
}

static void CallRegistrationExports(Log* log) {
    const LPFNCANUNLOADNOW canUnloadNow = (LPFNCANUNLOADNOW)(void (*)(void))Export("DllCanUnloadNow");
    const LPFNGETCLASSOBJECT getClassObject = (LPFNGETCLASSOBJECT)(void (*)(void))Export("DllGetClassObject");
    typedef HRESULT(STDAPICALLTYPE * Registration)(void);
    const Registration registerServer = (Registration)(void (*)(void))Export("DllRegisterServer");
    const Registration unregisterServer = (Registration)(void (*)(void))Export("DllUnregisterServer");
    void* object = NULL;

    CALL(log, "DllCanUnloadNow", canUnloadNow());
    CALL(log, "DllGetClassObject", getClassObject(&CLSID_NULL, &IID_IUnknown, &object));
    CALL(log, "DllRegisterServer", registerServer());
    CALL(log, "DllUnregisterServer", unregisterServer());
}

int CallEveryExportBadly(ExportCall* calls, int capacity) {
    Log log = {calls, capacity, 0};
    HostEventSink sink = {&kCancellingSlots};
    HGLOBAL none = NULL;
    HGLOBAL text = NULL;
    BYTE* bytes = NULL;
    int length = -1;
    int number = -1;
    USBCONTROL_INFO control = {0};
    USBBULK_INFO bulk = {{0}, 0, {0}, 0};

    CALL(&log, "AddFirewallException", AddFirewallException(NULL, NULL));
    CallRegistrationExports(&log);
    CALL(&log, "FreeData", FreeData(NULL));
    CALL(&log, "FreeDeviceList", FreeDeviceList(&none));
    CALL(&log, "GetBinaryDataviaNetwork",
         GetBinaryDataviaNetwork(-1, NULL, -1, NULL, -1, -1, NULL, NULL, -1, -1, -1, &bytes, &length));
    CALL(&log, "GetBinaryDataviaUSB", GetBinaryDataviaUSB(99, L"", 99, L"", 99, 99, L"", -1, -1, &bytes, &length));
    CALL(&log, "GetConnectedNWDevices", GetConnectedNWDevices(NULL, L""));
    CALL(&log, "GetConnectedUSBDevices", GetConnectedUSBDevices(NULL));
    CALL(&log, "GetDeviceInformation", GetDeviceInformation(L"", &none, NULL));
    CALL(&log, "GetDeviceList2", GetDeviceList2(NULL, 0xFFFF, L"<option", NULL, NULL, &sink));
    CALL(&log, "GetDeviceList3",
         GetDeviceList3(NULL, NULL, 0, NULL, L"<option><dialogmode>9</dialogmode></option>", NULL, NULL, -1,
                        CancelWindow));
    CALL(&log, "GetDeviceList", GetDeviceList(NULL, 0, NULL, L"", NULL, NULL, CancelWindow));
    CALL(&log, "GetDeviceList_LCode", GetDeviceList_LCode(NULL, "??", L"\xFFFF", NULL, NULL, &sink));
    CALL(&log, "GetHTTPBinaryData", GetHTTPBinaryData(NULL, NULL, &bytes, &length));
    CALL(&log, "GetHTTPMode", GetHTTPMode(L"", L"no slash", &number));
    CALL(&log, "GetHTTPStringData", GetHTTPStringData(L"::::", L"", &text));
    CALL(&log, "GetIPAddressFromCache", GetIPAddressFromCache(NULL, NULL, NULL, NULL, NULL));
    CALL(&log, "GetLocalDeviceInformation", GetLocalDeviceInformation(NULL, NULL, NULL));
    CALL(&log, "GetMultiDeviceInformation", GetMultiDeviceInformation(NULL, NULL, NULL, NULL, TRUE));
    CALL(&log, "GetPrinterList", GetPrinterList(L"", &none));
    CALL(&log, "GetSNMPNextValueBinary", GetSNMPNextValueBinary(NULL, NULL, NULL, -1, -1, &bytes, &length));
    CALL(&log, "GetSNMPNextValueInt", GetSNMPNextValueInt(L"", L"1..3", L"", 0, 0, &number));
    CALL(&log, "GetSNMPNextValueString", GetSNMPNextValueString(L"198.18.0.1", L"x", NULL, 0, 0, &text));
    CALL(&log, "GetSNMPValueBinary", GetSNMPValueBinary(NULL, L"", NULL, 0, 0, &bytes, &length));
    CALL(&log, "GetSNMPValueInt", GetSNMPValueInt(L"", NULL, L"", 0, 0, &number));
    CALL(&log, "GetSNMPValueString", GetSNMPValueString(NULL, L"1.3.6.1.-2", NULL, 0, 0, &text));
    CALL(&log, "GetSelectedDevice", GetSelectedDevice(NULL, &none));
    Release(&text);
    CALL(&log, "GetStringDataviaNetwork",
         GetStringDataviaNetwork(-1, NULL, -1, NULL, -1, -1, NULL, NULL, -1, -1, -1, &text));
    Release(&text);
    CALL(&log, "GetStringDataviaUSB", GetStringDataviaUSB(99, NULL, 99, NULL, 99, 99, NULL, -1, -1, &text));
    Release(&text);
    CALL(&log, "GetUSBBulkData", GetUSBBulkData(NULL, 0, bulk, -1, &bytes, &length));
    CALL(&log, "GetUSBControlData", GetUSBControlData(L"", control, -1, &bytes, &length));
    CALL(&log, "IsOnlineDevice", IsOnlineDevice(NULL, NULL, NULL));
    CALL(&log, "MergeDevicelistXML", MergeDevicelistXML(NULL));
    CALL(&log, "QueryDeviceAddress", QueryDeviceAddress(L"", L"", NULL, L"", NULL));
    CALL(&log, "QueryDeviceAddressSync", QueryDeviceAddressSync(NULL, NULL, NULL, NULL, NULL));
    CALL(&log, "RefreshDeviceList", RefreshDeviceList(L"", NULL));
    CALL(&log, "RemoveDeviceList", RemoveDeviceList(NULL));
    CALL(&log, "RemoveFirewallException", RemoveFirewallException(NULL, L""));
    CALL(&log, "SetHTTPData", SetHTTPData(NULL, NULL, NULL, -1, NULL, -1, &bytes, &length));
    CALL(&log, "SetHTTPDataWithAuth", SetHTTPDataWithAuth(L"", L"", L"", 7, NULL, 0, NULL, NULL, &bytes, &length));
    CALL(&log, "ShowPropertiesUI", ShowPropertiesUI(NULL, NULL, NULL));
    CALL(&log, "UpdateCache", UpdateCache(NULL, L"", L"", L""));
    /* Last, since it stores a community for the vendor "" that nothing else reads. */
    CALL(&log, "SetSNMPCommunityName", SetSNMPCommunityName(NULL, NULL));
    ReleaseBytes(&bytes);
    return log.count;
}

int CallEveryExportWell(const wchar_t* printer, const wchar_t* appName, ExportCall* calls, int capacity) {
    static const wchar_t kMac[] = L"00005E00530A";
    static const BYTE kBody[] = "<job/>";
    Log log = {calls, capacity, 0};
    HostEventSink sink = {&kCancellingSlots};
    HGLOBAL list = NULL;
    HGLOBAL text = NULL;
    BYTE* bytes = NULL;
    int length = 0;
    int number = 0;
    BOOL online = FALSE;
    int dialogResult = 0;
    wchar_t buffer[4096] = {0};
    wchar_t ports[128] = {0};
    wchar_t option[256] = {0};
    USBCONTROL_INFO control = {0xC1, 0, 0, 0};
    USBBULK_INFO bulk = {{0x1B}, 4, {0}, 0};

    swprintf(ports, 128, L"<ports><port>%ls</port></ports>", printer);
    swprintf(option, 256, L"<option><appname>%ls</appname></option>", appName);
    g_answered = CreateEventW(NULL, FALSE, FALSE, NULL);

    CALL(&log, "SetSNMPCommunityName", SetSNMPCommunityName(L"public", L"Quorvel"));
    CALL(&log, "GetMultiDeviceInformation", GetMultiDeviceInformation(ports, appName, &list, NULL, TRUE));
    CALL(&log, "GetPrinterList", GetPrinterList(appName, &list));
    CALL(&log, "GetSelectedDevice", GetSelectedDevice(appName, &list));
    CALL(&log, "MergeDevicelistXML", MergeDevicelistXML(option));
    CALL(&log, "RefreshDeviceList", RefreshDeviceList(appName, option));
    CALL(&log, "GetConnectedNWDevices", GetConnectedNWDevices(&list, NULL));
    CALL(&log, "GetConnectedUSBDevices", GetConnectedUSBDevices(&list));
    CALL(&log, "GetDeviceInformation", GetDeviceInformation(printer, &list, NULL));
    CALL(&log, "GetLocalDeviceInformation", GetLocalDeviceInformation(L"USB001", NULL, &list));
    CALL(&log, "IsOnlineDevice", IsOnlineDevice(printer, NULL, &online));
    CALL(&log, "GetDeviceList", GetDeviceList(NULL, 1033, ListEveryDevice, NULL, &dialogResult, &list, CancelWindow));
    CALL(&log, "GetDeviceList2", GetDeviceList2(NULL, 1031, NULL, &dialogResult, &list, &sink));
    CALL(&log, "GetDeviceList3",
         GetDeviceList3(CloseAlways, NULL, 1033, ListEveryDevice, NULL, &dialogResult, buffer, 4096, CancelWindow));
    CALL(&log, "GetDeviceList_LCode", GetDeviceList_LCode(NULL, "EN", NULL, &dialogResult, &list, &sink));
    CALL(&log, "ShowPropertiesUI", ShowPropertiesUI(appName, &list, &sink));

    CALL(&log, "UpdateCache", UpdateCache(printer, kMac, L"X1", L"Quorvel"));
    CALL(&log, "GetIPAddressFromCache", GetIPAddressFromCache(kMac, appName, NULL, &text, &number));
    Release(&text);
    CALL(&log, "QueryDeviceAddressSync", QueryDeviceAddressSync(printer, kMac, TakeAddresses, appName, NULL));
    CALL(&log, "QueryDeviceAddress", QueryDeviceAddress(printer, kMac, TakeAddresses, appName, L"Quorvel"));
    WaitForSingleObject(g_answered, 60000);

    CALL(&log, "GetSNMPValueInt", GetSNMPValueInt(printer, L"1.3.6.1.2.1.2.1.0", L"public", 0, 3000, &number));
    CALL(&log, "GetSNMPValueString", GetSNMPValueString(printer, L"1.3.6.1.2.1.1.1.0", L"", 1, 3000, &text));
    Release(&text);
    CALL(&log, "GetSNMPValueBinary",
         GetSNMPValueBinary(printer, L"1.3.6.1.2.1.2.2.1.6.1", NULL, 0, 0, &bytes, &length));
    ReleaseBytes(&bytes);
    CALL(&log, "GetSNMPNextValueInt", GetSNMPNextValueInt(printer, L"1.3.6.1.2.1.2.1", L"public", 0, 3000, &number));
    CALL(&log, "GetSNMPNextValueString", GetSNMPNextValueString(printer, L"1.3.6.1.2.1.1", L"", 0, 0, &text));
    Release(&text);
    CALL(&log, "GetSNMPNextValueBinary",
         GetSNMPNextValueBinary(printer, L"1.3.6.1.2.1.2.2.1.6", NULL, 0, 0, &bytes, &length));
    ReleaseBytes(&bytes);

    CALL(&log, "GetHTTPMode", GetHTTPMode(printer, L"/", &number));
    CALL(&log, "GetHTTPStringData", GetHTTPStringData(printer, L"/", &text));
    Release(&text);
    CALL(&log, "GetHTTPBinaryData", GetHTTPBinaryData(printer, L"/", &bytes, &length));
    ReleaseBytes(&bytes);
    CALL(&log, "SetHTTPData", SetHTTPData(printer, L"/", L"", MODE_HTTP_PLAIN, kBody, 6, &bytes, &length));
    ReleaseBytes(&bytes);
    CALL(&log, "SetHTTPDataWithAuth",
         SetHTTPDataWithAuth(printer, L"/", L"", MODE_HTTP_PLAIN, kBody, 6, L"admin", L"secret", &bytes, &length));
    ReleaseBytes(&bytes);

    CALL(&log, "GetStringDataviaNetwork",
         GetStringDataviaNetwork(SCOUTWIN_ITEM_DEVICE_ID, printer, SCOUTWIN_KEY_PORT_NAME, printer,
                                 SCOUTWIN_POLICY_DEVICE_FIRST, SCOUTWIN_CHECK_AGE, L"Quorvel", L"public", 0, 3000, 0,
                                 &text));
    Release(&text);
    CALL(&log, "GetBinaryDataviaNetwork",
         GetBinaryDataviaNetwork(SCOUTWIN_ITEM_DEVICE_IMAGE, printer, SCOUTWIN_KEY_MAC_ADDRESS, kMac,
                                 SCOUTWIN_POLICY_DEVICE_ONLY, SCOUTWIN_CHECK_AGE, L"Quorvel", L"public", 0, 3000, 0,
                                 &bytes, &length));
    ReleaseBytes(&bytes);
    CALL(&log, "GetStringDataviaUSB",
         GetStringDataviaUSB(SCOUTWIN_ITEM_DEVICE_ID, L"USB001", SCOUTWIN_KEY_PORT_NAME, L"USB001",
                             SCOUTWIN_POLICY_DEVICE_FIRST, SCOUTWIN_CHECK_AGE, L"Quorvel", 0, 0, &text));
    Release(&text);
    CALL(&log, "GetBinaryDataviaUSB",
         GetBinaryDataviaUSB(SCOUTWIN_ITEM_DEVICE_IMAGE, L"USB001", SCOUTWIN_KEY_PORT_NAME, L"USB001",
                             SCOUTWIN_POLICY_CACHE_ONLY, SCOUTWIN_CHECK_AGE, L"Quorvel", 0, 0, &bytes, &length));
    ReleaseBytes(&bytes);
    CALL(&log, "GetUSBControlData", GetUSBControlData(L"USB001", control, 3000, &bytes, &length));
    ReleaseBytes(&bytes);
    CALL(&log, "GetUSBBulkData", GetUSBBulkData(L"USB001", USBBULK_ONE_COMMAND, bulk, 3000, &bytes, &length));
    ReleaseBytes(&bytes);

    CALL(&log, "AddFirewallException", AddFirewallException(L"C:\\windows\\notepad.exe", L"Scoutwin host"));
    CALL(&log, "RemoveFirewallException", RemoveFirewallException(L"C:\\windows\\notepad.exe", L"Scoutwin host"));
    CallRegistrationExports(&log);

    CALL(&log, "RemoveDeviceList", RemoveDeviceList(appName));
    Release(&list);
    text = GlobalAlloc(GMEM_ZEROINIT, 2);
    CALL(&log, "FreeDeviceList", FreeDeviceList(&text));
    text = GlobalAlloc(GMEM_ZEROINIT, 2);
    CALL(&log, "FreeData", FreeData(&text));
    CloseHandle(g_answered);
    return log.count;
}

/* A __cdecl function called as if it were __stdcall leaves its argument on the stack. */
__attribute__((noinline)) static int __cdecl LeavesItsArgument(int argument) {
    return argument;
}

int CallUnbalancedOnPurpose(ExportCall* calls, int capacity) {
    Log log = {calls, capacity, 0};
    int(WINAPI* volatile misdeclared)(int) = (int(WINAPI*)(int))(void (*)(void))LeavesItsArgument;
    CALL(&log, "LeavesItsArgument", misdeclared(1));
    return log.count;
}
