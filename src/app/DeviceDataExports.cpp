#include "app/ExportFrame.h"
#include "deviceiolib/Constants.h"
#include "deviceiolib/DeviceIOWrapper.h"
#include "scoutwin.h"

using app::RunExport;
using deviceiolib::DeviceIOWrapper;

static_assert(sizeof(USBCONTROL_INFO) == 8 && sizeof(USBBULK_INFO) == 520, "Hosts pass these on the stack");

DEVICEPROTOCOL_RESULT WINAPI GetSNMPValueInt(const wchar_t* host, const wchar_t* oid, const wchar_t* community,
                                             int retries, int timeoutMs, int* value) {
    return RunExport(DEVICEPROTOCOL_INVALID_DATA, [&] {
        return DeviceIOWrapper::GetSNMPValueInt({host, oid, community, retries, timeoutMs}, value);
    });
}

DEVICEPROTOCOL_RESULT WINAPI GetSNMPValueString(const wchar_t* host, const wchar_t* oid, const wchar_t* community,
                                                int retries, int timeoutMs, HGLOBAL* text) {
    return RunExport(DEVICEPROTOCOL_INVALID_DATA, [&] {
        return DeviceIOWrapper::GetSNMPValueString({host, oid, community, retries, timeoutMs}, text);
    });
}

DEVICEPROTOCOL_RESULT WINAPI GetSNMPValueBinary(const wchar_t* host, const wchar_t* oid, const wchar_t* community,
                                                int retries, int timeoutMs, BYTE** bytes, int* length) {
    return RunExport(DEVICEPROTOCOL_INVALID_DATA, [&] {
        return DeviceIOWrapper::GetSNMPValueBinary({host, oid, community, retries, timeoutMs}, bytes, length);
    });
}

DEVICEPROTOCOL_RESULT WINAPI GetSNMPNextValueInt(const wchar_t* host, const wchar_t* oid, const wchar_t* community,
                                                 int retries, int timeoutMs, int* value) {
    return RunExport(DEVICEPROTOCOL_INVALID_DATA, [&] {
        return DeviceIOWrapper::GetSNMPNextValueInt({host, oid, community, retries, timeoutMs}, value);
    });
}

DEVICEPROTOCOL_RESULT WINAPI GetSNMPNextValueString(const wchar_t* host, const wchar_t* oid, const wchar_t* community,
                                                    int retries, int timeoutMs, HGLOBAL* text) {
    return RunExport(DEVICEPROTOCOL_INVALID_DATA, [&] {
        return DeviceIOWrapper::GetSNMPNextValueString({host, oid, community, retries, timeoutMs}, text);
    });
}

DEVICEPROTOCOL_RESULT WINAPI GetSNMPNextValueBinary(const wchar_t* host, const wchar_t* oid, const wchar_t* community,
                                                    int retries, int timeoutMs, BYTE** bytes, int* length) {
    return RunExport(DEVICEPROTOCOL_INVALID_DATA, [&] {
        return DeviceIOWrapper::GetSNMPNextValueBinary({host, oid, community, retries, timeoutMs}, bytes, length);
    });
}

int WINAPI SetSNMPCommunityName(const wchar_t* community, const wchar_t* vendor) {
    return RunExport(
        [&] { return DeviceIOWrapper::SetSNMPCommunityName(community, vendor, deviceiolib::kProductWord); });
}

DEVICEPROTOCOL_RESULT WINAPI GetHTTPStringData(const wchar_t* host, const wchar_t* path, HGLOBAL* text) {
    return RunExport(DEVICEPROTOCOL_INVALID_DATA, [&] { return DeviceIOWrapper::GetHTTPStringData(host, path, text); });
}

DEVICEPROTOCOL_RESULT WINAPI GetHTTPBinaryData(const wchar_t* host, const wchar_t* path, BYTE** bytes, int* length) {
    return RunExport(DEVICEPROTOCOL_INVALID_DATA,
                     [&] { return DeviceIOWrapper::GetHTTPBinaryData(host, path, bytes, length); });
}

DEVICEPROTOCOL_RESULT WINAPI GetHTTPMode(const wchar_t* host, const wchar_t* path, int* mode) {
    return RunExport(DEVICEPROTOCOL_INVALID_DATA, [&] { return DeviceIOWrapper::GetHTTPMode(host, path, mode); });
}

DEVICEPROTOCOL_RESULT WINAPI SetHTTPData(const wchar_t* host, const wchar_t* path, const wchar_t* headers, int mode,
                                         const BYTE* body, int bodyLength, BYTE** reply, int* replyLength) {
    return RunExport(DEVICEPROTOCOL_INVALID_DATA, [&] {
        return DeviceIOWrapper::SetHTTPData({host, path, headers, mode, body, bodyLength}, reply, replyLength);
    });
}

DEVICEPROTOCOL_RESULT WINAPI SetHTTPDataWithAuth(const wchar_t* host, const wchar_t* path, const wchar_t* headers,
                                                 int mode, const BYTE* body, int bodyLength, const wchar_t* userName,
                                                 const wchar_t* password, BYTE** reply, int* replyLength) {
    return RunExport(DEVICEPROTOCOL_INVALID_DATA, [&] {
        return DeviceIOWrapper::SetHTTPDataWithAuth({host, path, headers, mode, body, bodyLength}, userName, password,
                                                    reply, replyLength);
    });
}

DEVICEPROTOCOL_RESULT WINAPI GetUSBControlData(const wchar_t* port, USBCONTROL_INFO request, int timeoutMs,
                                               BYTE** bytes, int* length) {
    return RunExport(DEVICEPROTOCOL_INVALID_DATA,
                     [&] { return DeviceIOWrapper::GetUSBControlData(port, request, timeoutMs, bytes, length); });
}

DEVICEPROTOCOL_RESULT WINAPI GetUSBBulkData(const wchar_t* port, int bulkType, USBBULK_INFO request, int timeoutMs,
                                            BYTE** bytes, int* length) {
    return RunExport(DEVICEPROTOCOL_INVALID_DATA, [&] {
        return DeviceIOWrapper::GetUSBBulkData(port, bulkType, request, timeoutMs, bytes, length);
    });
}

int WINAPI GetStringDataviaNetwork(int itemType, const wchar_t* host, int keyType, const wchar_t* key, int policy,
                                   int check, const wchar_t* vendor, const wchar_t* community, int retries,
                                   int timeoutMs, int validityDays, HGLOBAL* text) {
    return RunExport(int{SCOUTWIN_NO_DEVICE_DATA}, [&] {
        return DeviceIOWrapper::GetStringDataviaNetwork(
            {itemType, host, keyType, key, policy, check, vendor, timeoutMs, validityDays}, community, retries, text);
    });
}

int WINAPI GetBinaryDataviaNetwork(int itemType, const wchar_t* host, int keyType, const wchar_t* key, int policy,
                                   int check, const wchar_t* vendor, const wchar_t* community, int retries,
                                   int timeoutMs, int validityDays, BYTE** bytes, int* length) {
    return RunExport(int{SCOUTWIN_NO_DEVICE_DATA}, [&] {
        return DeviceIOWrapper::GetBinaryDataviaNetwork(
            {itemType, host, keyType, key, policy, check, vendor, timeoutMs, validityDays}, community, retries, bytes,
            length);
    });
}

int WINAPI GetStringDataviaUSB(int itemType, const wchar_t* port, int keyType, const wchar_t* key, int policy,
                               int check, const wchar_t* vendor, int timeoutMs, int validityDays, HGLOBAL* text) {
    return RunExport(int{SCOUTWIN_NO_DEVICE_DATA}, [&] {
        return DeviceIOWrapper::GetStringDataviaUSB(
            {itemType, port, keyType, key, policy, check, vendor, timeoutMs, validityDays}, text);
    });
}

int WINAPI GetBinaryDataviaUSB(int itemType, const wchar_t* port, int keyType, const wchar_t* key, int policy,
                               int check, const wchar_t* vendor, int timeoutMs, int validityDays, BYTE** bytes,
                               int* length) {
    return RunExport(int{SCOUTWIN_NO_DEVICE_DATA}, [&] {
        return DeviceIOWrapper::GetBinaryDataviaUSB(
            {itemType, port, keyType, key, policy, check, vendor, timeoutMs, validityDays}, bytes, length);
    });
}
