// The network protocol's construction and its reads over SNMP. The rest is in DeviceWebRequests.cpp.
#include "deviceiolib/DeviceProtocolNetwork.h"

#include <algorithm>
#include <utility>

#include "Cmn/Common/SInit.h"
#include "deviceiolib/Logging.h"
#include "deviceiolib/SNMPRequests.h"
#include "search/DeviceObjects.h"
#include "search/DeviceText.h"
#include "search/SnmpConversation.h"
#include "search/StoredCommunity.h"

namespace deviceiolib {
namespace {

struct Answer {
    DEVICEPROTOCOL_RESULT result = DEVICEPROTOCOL_SUCCESS;
    snmp::SSNMPValue value;

    explicit operator bool() const { return result == DEVICEPROTOCOL_SUCCESS; }
};

// A get-next runs on to some other object when the device lacks the one that is meant.
enum class Reach { Subtree, Anywhere };

Answer TimedOut(const MethodLogger& method) {
    method.Error(kTimedOutMessage);
    return {.result = DEVICEPROTOCOL_TIMEOUT};
}

Answer Get(const MethodLogger& method, const SNMPRequestInfo& request, std::wstring_view oidText) {
    snmp::SSNMPOid oid;
    Answer answer;
    if (!oid.parse(oidText) || !SNMPGetRequest(answer.value, request, oid)) {
        return TimedOut(method);
    }
    answer.result = answer.value.hasValue() ? DEVICEPROTOCOL_SUCCESS : DEVICEPROTOCOL_INVALID_DATA;
    return answer;
}

// For objects that every device should have, so that an answer without a value is worth a line in the log.
Answer GetExpected(const MethodLogger& method, const SNMPRequestInfo& request, std::wstring_view oidText) {
    Answer answer = Get(method, request, oidText);
    if (answer.result == DEVICEPROTOCOL_INVALID_DATA) {
        method.Error(L"Invalid output data");
    }
    return answer;
}

Answer GetNext(const MethodLogger& method, const SNMPRequestInfo& request, std::wstring_view oidText, Reach reach) {
    snmp::SSNMPOid oid;
    snmp::SSNMPPdu response;
    if (!oid.parse(oidText) || !SNMPGetNextRequest(oid, response, request)) {
        return TimedOut(method);
    }
    const auto first = search::FirstVariable(response);
    if (!first || (reach == Reach::Subtree && !first->oid.startsWith(oid))) {
        return {.result = DEVICEPROTOCOL_INVALID_DATA};
    }
    return {.value = first->value};
}

// The value's first bytes, with zeros for those that it lacks.
template <size_t Count>
std::array<uint8_t, Count> FirstBytes(const snmp::SSNMPValue& value) {
    std::array<uint8_t, Count> bytes{};
    const platform::ByteView data = value.getData();
    std::copy_n(data.begin(), std::min(data.size(), Count), bytes.begin());
    return bytes;
}

std::wstring AsString(const snmp::SSNMPValue& value) {
    return value.asString();
}

std::wstring AsSignedDecimal(const snmp::SSNMPValue& value) {
    return std::to_wstring(static_cast<int32_t>(value.asUInt32()));
}

std::wstring AsTicks(const snmp::SSNMPValue& value) {
    const auto ticks = platform::LoadLittleEndian<uint32_t>(FirstBytes<sizeof(uint32_t)>(value).data());
    return std::to_wstring(static_cast<int32_t>(ticks));
}

std::wstring AsMacAddress(const snmp::SSNMPValue& value) {
    return search::MacText(value.getData());
}

int AsInt(const snmp::SSNMPValue& value) {
    return static_cast<int>(value.asUInt32());
}

template <typename Output>
DEVICEPROTOCOL_RESULT Deliver(const MethodLogger& method, const Answer& answer,
                              Output (*convert)(const snmp::SSNMPValue&), Output& output,
                              const QuorvelFramework::SLogFormat& successLine) {
    if (answer) {
        output = convert(answer.value);
        method.Info(successLine, output);
    }
    return answer.result;
}

DEVICEPROTOCOL_RESULT DeliverBytes(const Answer& answer, platform::Bytes& data) {
    if (answer) {
        const platform::ByteView bytes = answer.value.getData();
        data.assign(bytes.begin(), bytes.end());
    }
    return answer.result;
}

}  // namespace

DeviceProtocolNetwork::DeviceProtocolNetwork(std::wstring host, std::wstring companyWord, std::wstring productWord,
                                             std::wstring community, int32_t retries, int32_t timeoutMs)
    : DeviceProtocol(std::move(host), timeoutMs),
      m_companyWord(std::move(companyWord)),
      m_productWord(std::move(productWord)),
      m_retries(std::max(retries, 0)),
      m_community(std::move(community)) {
    SetUpLogging();
    // Never given back: hosts read one value a call, and starting the framework costs far more than that.
    QuorvelFramework::SInit::Initialize();
    kLog.info(L"HostName or IP = %ts", DeviceAddress());
}

std::wstring DeviceProtocolNetwork::GetCommunityName() const {
    if (!m_community.empty()) {
        return m_community;
    }
    // Unlike the dialog, these calls take an empty stored community as it is.
    return search::ReadStoredCommunity(m_companyWord, m_productWord).value_or(search::kDefaultCommunity);
}

SNMPRequestInfo DeviceProtocolNetwork::RequestInfo() const {
    return {.host = DeviceAddress(), .community = GetCommunityName(), .timeoutMs = TimeoutMs(), .retries = m_retries};
}

DEVICEPROTOCOL_RESULT DeviceProtocolNetwork::GetDeviceID(std::wstring& deviceId) {
    const MethodLogger method(__PRETTY_FUNCTION__);
    const Answer answer = GetExpected(method, RequestInfo(), search::kDeviceIdOid);
    return Deliver(method, answer, AsString, deviceId, L"Get Device ID success. Device id = %ts");
}

DEVICEPROTOCOL_RESULT DeviceProtocolNetwork::GetExtDeviceID(std::wstring& extDeviceId) {
    const MethodLogger method(__PRETTY_FUNCTION__);
    const Answer answer = Get(method, RequestInfo(), search::kExtDeviceIdOid);
    return Deliver(method, answer, AsString, extDeviceId, L"Get EXT Device ID success. EXT Device id = %ts");
}

DEVICEPROTOCOL_RESULT DeviceProtocolNetwork::GetDeviceStatusCode(DeviceStatusCode& status) {
    const MethodLogger method(__PRETTY_FUNCTION__);
    const Answer answer = Get(method, RequestInfo(), search::kStatusCodeOid);
    if (answer && !answer.value.getData().empty()) {
        status = FirstBytes<sizeof(status)>(answer.value);
    }
    return answer.result;
}

DEVICEPROTOCOL_RESULT DeviceProtocolNetwork::GetDeviceLocation(std::wstring& location) {
    const MethodLogger method(__PRETTY_FUNCTION__);
    const Answer answer = GetExpected(method, RequestInfo(), search::kLocationOid);
    return Deliver(method, answer, AsString, location, L"Get Device Location success. Device Location = %ts");
}

DEVICEPROTOCOL_RESULT DeviceProtocolNetwork::GetBootCount(std::wstring& bootCount) {
    const MethodLogger method(__PRETTY_FUNCTION__);
    const Answer answer = Get(method, RequestInfo(), search::kBootCountOid);
    return Deliver(method, answer, AsSignedDecimal, bootCount, L"Get Boot Count success. Boot Count = %ts");
}

DEVICEPROTOCOL_RESULT DeviceProtocolNetwork::GetUpTime(std::wstring& hundredthsOfSeconds) {
    const MethodLogger method(__PRETTY_FUNCTION__);
    const Answer answer = GetNext(method, RequestInfo(), search::kUpTimeSubtree, Reach::Subtree);
    return Deliver(method, answer, AsTicks, hundredthsOfSeconds, L"Get Up Time success. UpTime = %ts");
}

DEVICEPROTOCOL_RESULT DeviceProtocolNetwork::GetMACAddress(std::wstring& macAddress) {
    const MethodLogger method(__PRETTY_FUNCTION__);
    const Answer answer = GetNext(method, RequestInfo(), search::kPhysicalAddressSubtree, Reach::Subtree);
    return Deliver(method, answer, AsMacAddress, macAddress, L"Get GetMACAddress success. MAC address = %ts");
}

DEVICEPROTOCOL_RESULT DeviceProtocolNetwork::GetSerialNumber(std::wstring& serialNumber) {
    const MethodLogger method(__PRETTY_FUNCTION__);
    const Answer answer = GetExpected(method, RequestInfo(), search::kSerialNumberOid);
    return Deliver(method, answer, AsString, serialNumber, L"Get Serial Number success. Serial Number = %ts");
}

DEVICEPROTOCOL_RESULT DeviceProtocolNetwork::GetDeviceImageName(std::wstring& name) {
    const MethodLogger method(__PRETTY_FUNCTION__);
    const Answer answer = GetNext(method, RequestInfo(), search::kImageNameSubtree, Reach::Subtree);
    return Deliver(method, answer, AsString, name, L"Get GetDeviceImageName success. FileName = %ts");
}

DEVICEPROTOCOL_RESULT DeviceProtocolNetwork::GetSNMPValueInt(const std::wstring& oid, int& value) {
    const MethodLogger method(__PRETTY_FUNCTION__);
    const Answer answer = GetExpected(method, RequestInfo(), oid);
    return Deliver(method, answer, AsInt, value, L"GetSNMPValueInt success. Value = %u");
}

DEVICEPROTOCOL_RESULT DeviceProtocolNetwork::GetSNMPValueString(const std::wstring& oid, std::wstring& text) {
    const MethodLogger method(__PRETTY_FUNCTION__);
    const Answer answer = GetExpected(method, RequestInfo(), oid);
    return Deliver(method, answer, AsString, text, L"GetSNMPValueString success. Value = %ts");
}

DEVICEPROTOCOL_RESULT DeviceProtocolNetwork::GetSNMPValueBinary(const std::wstring& oid, platform::Bytes& data) {
    const MethodLogger method(__PRETTY_FUNCTION__);
    return DeliverBytes(Get(method, RequestInfo(), oid), data);
}

DEVICEPROTOCOL_RESULT DeviceProtocolNetwork::GetSNMPNextValueInt(const std::wstring& oid, int& value) {
    const MethodLogger method(__PRETTY_FUNCTION__);
    const Answer answer = GetNext(method, RequestInfo(), oid, Reach::Anywhere);
    return Deliver(method, answer, AsInt, value, L"GetSNMPNextValueInt success. Value = %d");
}

DEVICEPROTOCOL_RESULT DeviceProtocolNetwork::GetSNMPNextValueString(const std::wstring& oid, std::wstring& text) {
    const MethodLogger method(__PRETTY_FUNCTION__);
    const Answer answer = GetNext(method, RequestInfo(), oid, Reach::Anywhere);
    return Deliver(method, answer, AsString, text, L"GetSNMPNextValueString success. Value = %ts");
}

DEVICEPROTOCOL_RESULT DeviceProtocolNetwork::GetSNMPNextValueBinary(const std::wstring& oid, platform::Bytes& data) {
    const MethodLogger method(__PRETTY_FUNCTION__);
    return DeliverBytes(GetNext(method, RequestInfo(), oid, Reach::Anywhere), data);
}

}  // namespace deviceiolib
