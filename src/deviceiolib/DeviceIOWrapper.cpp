#include "deviceiolib/DeviceIOWrapper.h"

#include "deviceiolib/Cache/CachedDeviceDataRequest.h"
#include "deviceiolib/Constants.h"
#include "deviceiolib/DeviceProtocolNetwork.h"
#include "deviceiolib/DeviceProtocolUSB.h"
#include "platform/GlobalMemory.h"
#include "platform/Text.h"
#include "search/StoredCommunity.h"

namespace deviceiolib {
namespace {

using platform::Bytes;
using CacheArguments = DeviceIOWrapper::CacheArguments;

// The cache's types take the host's numbers as they come.
template <typename Type>
constexpr bool Are(std::initializer_list<std::pair<Type, int>> pairs) {
    for (const auto& [type, number] : pairs) {
        if (static_cast<int>(type) != number) {
            return false;
        }
    }
    return true;
}
static_assert(Are<CacheItemType>({{CacheItemType::CapXml, SCOUTWIN_ITEM_CAP_XML},
                                  {CacheItemType::KtXml, SCOUTWIN_ITEM_KT_XML},
                                  {CacheItemType::ScanXml, SCOUTWIN_ITEM_SCAN_XML},
                                  {CacheItemType::DeviceId, SCOUTWIN_ITEM_DEVICE_ID},
                                  {CacheItemType::ExtDeviceId, SCOUTWIN_ITEM_EXT_DEVICE_ID},
                                  {CacheItemType::Location, SCOUTWIN_ITEM_LOCATION},
                                  {CacheItemType::DeviceImage, SCOUTWIN_ITEM_DEVICE_IMAGE}}));
static_assert(Are<CacheKeyType>({{CacheKeyType::SerialNumber, SCOUTWIN_KEY_SERIAL_NUMBER},
                                 {CacheKeyType::MacAddress, SCOUTWIN_KEY_MAC_ADDRESS},
                                 {CacheKeyType::Model, SCOUTWIN_KEY_MODEL},
                                 {CacheKeyType::PortName, SCOUTWIN_KEY_PORT_NAME}}));

std::wstring TextOf(const wchar_t* hostText) {
    return std::wstring(platform::OrEmpty(hostText));
}

// These two answer false, and give the host a null pointer, when there is no memory.
bool HandOver(const std::wstring& text, HGLOBAL* block) {
    *block = platform::CopyToGlobal(text).Release();
    return *block != nullptr;
}

bool HandOver(const Bytes& data, BYTE** block, int* length) {
    *block = static_cast<BYTE*>(platform::CopyToGlobal(data).Release());
    *length = *block != nullptr ? static_cast<int>(data.size()) : 0;
    return *block != nullptr;
}

// Takes an operation's result, and a reference to the variable that the operation has filled.
template <typename Item, typename... Outputs>
DEVICEPROTOCOL_RESULT Finish(DEVICEPROTOCOL_RESULT result, const Item& item, Outputs... outputs) {
    return result != DEVICEPROTOCOL_SUCCESS || HandOver(item, outputs...) ? result : DEVICEPROTOCOL_INVALID_DATA;
}

DeviceProtocolNetwork Agent(const DeviceIOWrapper::SnmpArguments& request) {
    return {TextOf(request.host),      kCompanyWord,    kProductWord,
            TextOf(request.community), request.retries, request.timeoutMs};
}

DeviceProtocolNetwork WebServer(const wchar_t* host) {
    return {TextOf(host), kCompanyWord, kProductWord, search::kDefaultCommunity, 0, kShortestTimeoutMs};
}

DEVICEPROTOCOL_RESULT Post(const DeviceIOWrapper::PostArguments& request,
                           const std::optional<HttpCredentials>& credentials, BYTE** reply, int* replyLength) {
    const MODE_HTTP mode = request.mode == MODE_HTTP_SECURE ? MODE_HTTP_SECURE : MODE_HTTP_PLAIN;
    const bool hasBody = request.body != nullptr && request.bodyLength > 0;
    const platform::ByteView body(request.body, hasBody ? request.bodyLength : 0);
    Bytes data;
    const DEVICEPROTOCOL_RESULT result =
        WebServer(request.host)
            .SetHTTPData(TextOf(request.path), TextOf(request.headers), mode, body, data, credentials);
    return Finish(result, data, reply, replyLength);
}

CachedDeviceDataRequest CachedRequest(const CacheArguments& request, std::unique_ptr<DataFetcher> device) {
    return {CacheKeyType{request.keyType}, TextOf(request.key), TextOf(request.companyWord), std::move(device),
            request.validityDays};
}

CachedDeviceDataRequest OverUsb(const CacheArguments& request) {
    return CachedRequest(request, std::make_unique<USBDataFetcher>(TextOf(request.address), request.timeoutMs));
}

// Hosts rely on this storing the community for their later calls.
CachedDeviceDataRequest OverNetwork(const CacheArguments& request, const wchar_t* community, int retries) {
    DeviceIOWrapper::SetSNMPCommunityName(community, request.companyWord, kProductWord);
    return CachedRequest(request,
                         std::make_unique<NetworkDataFetcher>(TextOf(request.address), TextOf(request.companyWord),
                                                              TextOf(community), request.timeoutMs, retries));
}

int CachedText(const CachedDeviceDataRequest& source, const CacheArguments& request, HGLOBAL* block) {
    *block = nullptr;
    const auto text =
        source.GetString(CacheItemType{request.itemType}, ValidityCheck{request.check}, CachePolicy{request.policy});
    // Hosts free a block after a failure too.
    return HandOver(text.value_or(L""), block) && text ? SCOUTWIN_OK : SCOUTWIN_NO_DEVICE_DATA;
}

int CachedBytes(const CachedDeviceDataRequest& source, const CacheArguments& request, BYTE** block, int* length) {
    const auto data =
        source.GetBinary(CacheItemType{request.itemType}, ValidityCheck{request.check}, CachePolicy{request.policy});
    return data && HandOver(*data, block, length) ? SCOUTWIN_OK : SCOUTWIN_NO_DEVICE_DATA;
}

}  // namespace

int DeviceIOWrapper::GetStringDataviaUSB(const CacheArguments& request, HGLOBAL* text) {
    return CachedText(OverUsb(request), request, text);
}

int DeviceIOWrapper::GetBinaryDataviaUSB(const CacheArguments& request, BYTE** bytes, int* length) {
    return CachedBytes(OverUsb(request), request, bytes, length);
}

int DeviceIOWrapper::GetStringDataviaNetwork(const CacheArguments& request, Text community, int retries,
                                             HGLOBAL* text) {
    return CachedText(OverNetwork(request, community, retries), request, text);
}

int DeviceIOWrapper::GetBinaryDataviaNetwork(const CacheArguments& request, Text community, int retries, BYTE** bytes,
                                             int* length) {
    return CachedBytes(OverNetwork(request, community, retries), request, bytes, length);
}

int DeviceIOWrapper::SetSNMPCommunityName(Text community, Text companyWord, Text productWord) {
    const std::wstring valueName = TextOf(productWord);
    return search::WriteCommunityName(TextOf(companyWord), valueName.empty() ? kProductWord : valueName,
                                      TextOf(community));
}

DEVICEPROTOCOL_RESULT DeviceIOWrapper::GetSNMPValueInt(const SnmpArguments& request, int* value) {
    return Agent(request).GetSNMPValueInt(TextOf(request.oid), *value);
}

DEVICEPROTOCOL_RESULT DeviceIOWrapper::GetSNMPValueString(const SnmpArguments& request, HGLOBAL* text) {
    std::wstring value;
    return Finish(Agent(request).GetSNMPValueString(TextOf(request.oid), value), value, text);
}

DEVICEPROTOCOL_RESULT DeviceIOWrapper::GetSNMPValueBinary(const SnmpArguments& request, BYTE** bytes, int* length) {
    Bytes value;
    return Finish(Agent(request).GetSNMPValueBinary(TextOf(request.oid), value), value, bytes, length);
}

DEVICEPROTOCOL_RESULT DeviceIOWrapper::GetSNMPNextValueInt(const SnmpArguments& request, int* value) {
    return Agent(request).GetSNMPNextValueInt(TextOf(request.oid), *value);
}

DEVICEPROTOCOL_RESULT DeviceIOWrapper::GetSNMPNextValueString(const SnmpArguments& request, HGLOBAL* text) {
    std::wstring value;
    return Finish(Agent(request).GetSNMPNextValueString(TextOf(request.oid), value), value, text);
}

DEVICEPROTOCOL_RESULT DeviceIOWrapper::GetSNMPNextValueBinary(const SnmpArguments& request, BYTE** bytes, int* length) {
    Bytes value;
    return Finish(Agent(request).GetSNMPNextValueBinary(TextOf(request.oid), value), value, bytes, length);
}

DEVICEPROTOCOL_RESULT DeviceIOWrapper::GetHTTPStringData(Text host, Text path, HGLOBAL* text) {
    std::wstring page;
    return Finish(WebServer(host).GetXMLHTTP(TextOf(path), page), page, text);
}

DEVICEPROTOCOL_RESULT DeviceIOWrapper::GetHTTPBinaryData(Text host, Text path, BYTE** bytes, int* length) {
    Bytes body;
    return Finish(WebServer(host).GetByteDataHTTP(TextOf(path), body), body, bytes, length);
}

DEVICEPROTOCOL_RESULT DeviceIOWrapper::GetHTTPMode(Text host, Text path, int* mode) {
    return WebServer(host).GetHTTPMode(TextOf(path), *mode);
}

DEVICEPROTOCOL_RESULT DeviceIOWrapper::SetHTTPData(const PostArguments& request, BYTE** reply, int* replyLength) {
    return Post(request, std::nullopt, reply, replyLength);
}

DEVICEPROTOCOL_RESULT DeviceIOWrapper::SetHTTPDataWithAuth(const PostArguments& request, Text userName, Text password,
                                                           BYTE** reply, int* replyLength) {
    return Post(request, HttpCredentials{TextOf(userName), TextOf(password)}, reply, replyLength);
}

DEVICEPROTOCOL_RESULT DeviceIOWrapper::GetUSBControlData(Text portName, const USBCONTROL_INFO& request, int timeoutMs,
                                                         BYTE** bytes, int* length) {
    DeviceProtocolUSB device(TextOf(portName), timeoutMs);
    Bytes data;
    return Finish(device.GetUSBControlData(request, data), data, bytes, length);
}

DEVICEPROTOCOL_RESULT DeviceIOWrapper::GetUSBBulkData(Text portName, int bulkType, const USBBULK_INFO& request,
                                                      int timeoutMs, BYTE** bytes, int* length) {
    const USBBULK_TYPE type = bulkType == USBBULK_ONE_COMMAND ? USBBULK_ONE_COMMAND : USBBULK_TWO_COMMANDS;
    DeviceProtocolUSB device(TextOf(portName), timeoutMs);
    Bytes data;
    return Finish(device.GetUSBBulkData(type, request, data), data, bytes, length);
}

}  // namespace deviceiolib
