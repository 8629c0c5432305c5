// The back-ends of the device-data exports, which scoutwin.h documents. They take the host's own arguments, make the
// protocol object or cached request for one call, and hand the result over in global memory.
#pragma once

#include "platform/Windows.h"
#include "scoutwin.h"

namespace deviceiolib {

class DeviceIOWrapper {
public:
    using Text = const wchar_t*;

    struct SnmpArguments {
        Text host;
        Text oid;
        Text community;
        int retries;
        int timeoutMs;
    };

    struct PostArguments {
        Text host;
        Text path;
        Text headers;
        int mode;
        const BYTE* body;
        int bodyLength;
    };

    struct CacheArguments {
        int itemType;
        Text address;
        int keyType;
        Text key;
        int policy;
        int check;
        Text companyWord;
        int timeoutMs;
        int validityDays;
    };

    static int GetStringDataviaUSB(const CacheArguments& request, HGLOBAL* text);
    static int GetBinaryDataviaUSB(const CacheArguments& request, BYTE** bytes, int* length);
    static int GetStringDataviaNetwork(const CacheArguments& request, Text community, int retries, HGLOBAL* text);
    static int GetBinaryDataviaNetwork(const CacheArguments& request, Text community, int retries, BYTE** bytes,
                                       int* length);

    static int SetSNMPCommunityName(Text community, Text companyWord, Text productWord);

    static DEVICEPROTOCOL_RESULT GetSNMPValueInt(const SnmpArguments& request, int* value);
    static DEVICEPROTOCOL_RESULT GetSNMPValueString(const SnmpArguments& request, HGLOBAL* text);
    static DEVICEPROTOCOL_RESULT GetSNMPValueBinary(const SnmpArguments& request, BYTE** bytes, int* length);
    static DEVICEPROTOCOL_RESULT GetSNMPNextValueInt(const SnmpArguments& request, int* value);
    static DEVICEPROTOCOL_RESULT GetSNMPNextValueString(const SnmpArguments& request, HGLOBAL* text);
    static DEVICEPROTOCOL_RESULT GetSNMPNextValueBinary(const SnmpArguments& request, BYTE** bytes, int* length);

    static DEVICEPROTOCOL_RESULT GetHTTPStringData(Text host, Text path, HGLOBAL* text);
    static DEVICEPROTOCOL_RESULT GetHTTPBinaryData(Text host, Text path, BYTE** bytes, int* length);
    static DEVICEPROTOCOL_RESULT GetHTTPMode(Text host, Text path, int* mode);
    static DEVICEPROTOCOL_RESULT SetHTTPData(const PostArguments& request, BYTE** reply, int* replyLength);
    static DEVICEPROTOCOL_RESULT SetHTTPDataWithAuth(const PostArguments& request, Text userName, Text password,
                                                     BYTE** reply, int* replyLength);

    static DEVICEPROTOCOL_RESULT GetUSBControlData(Text portName, const USBCONTROL_INFO& request, int timeoutMs,
                                                   BYTE** bytes, int* length);
    static DEVICEPROTOCOL_RESULT GetUSBBulkData(Text portName, int bulkType, const USBBULK_INFO& request, int timeoutMs,
                                                BYTE** bytes, int* length);
};

}  // namespace deviceiolib
