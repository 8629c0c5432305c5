#include "search/DeviceQueries.h"

#include <algorithm>
#include <utility>

#include "Cmn/Common/DeviceTextBounds.h"
#include "search/DeviceObjects.h"
#include "search/DeviceText.h"
#include "search/SubtreeWalk.h"

namespace search {
namespace {

using snmp::SSNMPErrorStatus;
using snmp::SSNMPOid;
using snmp::SSNMPPdu;
using snmp::SSNMPPduType;
using snmp::SSNMPValue;
using snmp::SSNMPValueType;
using snmp::SSNMPVarBind;
using Outcome = SnmpConversation::Outcome;
using QuorvelFramework::Common::kLongestDeviceId;
using QuorvelFramework::Common::kLongestDeviceText;

constexpr wchar_t kItemOfOtherKinds[] = L"1.3.6.1.4.1.587.11.5.1.12.2.5.0";

struct DataItem {
    DataKind kind;
    const wchar_t* oid;
};

constexpr DataItem kDataItems[] = {
    {DataKind::DeviceId, kDeviceIdOid},
    {DataKind::ExtendedDeviceId, kExtDeviceIdOid},
    {DataKind::Status, kStatusCodeOid},
    {DataKind::SystemDescription, L"1.3.6.1.2.1.1.1.0"},
    {DataKind::Item7, kSerialNumberOid},
    {DataKind::Item8, L"1.3.6.1.4.1.587.11.5.11.81.10.1.4.0"},
    {DataKind::Item9, L"1.3.6.1.4.1.587.11.5.11.81.10.1.5.0"},
    {DataKind::Item10, L"1.3.6.1.4.1.587.11.5.11.81.10.1.6.0"},
    {DataKind::PhysicalAddress, DATA_PHYSICAL_ADDRESS2},
    {DataKind::SystemDeviceName, L"1.3.6.1.4.1.587.11.5.11.53.31.1.120.0"},
};

void TakeOctets(const SSNMPValue& value, DataKind kind, std::wstring& out) {
    const platform::ByteView bytes = value.getData();
    if (kind == DataKind::PhysicalAddress) {
        out = MacText(bytes);
    } else if (kind != DataKind::Status) {
        // Cut as it is read, and only what is kept is decoded: a record keeps it, and the device makes it as long as
        // a datagram holds.
        out = value.asString(kind == DataKind::DeviceId ? kLongestDeviceId : kLongestDeviceText);
    } else if (!bytes.empty() && !NetworkStatusText(bytes.front()).empty()) {
        out = NetworkStatusText(bytes.front());
    }
}

}  // namespace

DeviceQueries::DeviceQueries(std::wstring vendor, std::stop_token stop, std::wstring community)
    : m_cancel(std::move(stop)), m_client(std::move(vendor), std::move(community), m_cancel) {}

SSNMPOid DeviceQueries::OidOf(DataKind kind) {
    const auto* item = std::find_if(std::begin(kDataItems), std::end(kDataItems),
                                    [kind](const DataItem& each) { return each.kind == kind; });
    return ParseOid(item != std::end(kDataItems) ? item->oid : kItemOfOtherKinds);
}

std::wstring DeviceQueries::GetMacAddress(std::wstring_view address) {
    SnmpConversation device = ConversationWith(address);
    return GetMacAddress(device);
}

std::wstring DeviceQueries::GetMacAddress(SnmpConversation& device) {
    std::vector<SSNMPVarBind> rows;
    if (!WalkSubtree(ParseOid(kPhysicalAddressSubtree), rows, device)) {
        return {};
    }
    return MacAddressOfRows(rows);
}

std::wstring DeviceQueries::GetPhysicalAddress(const SSNMPOid& oid, SnmpConversation& device) {
    const std::optional<SSNMPValue> value = ReadObject(oid, device);
    return value ? MacText(value->getData()) : std::wstring();
}

bool DeviceQueries::WalkSubtree(const SSNMPOid& base, std::vector<SSNMPVarBind>& result, SnmpConversation& device) {
    const auto next = [&](const SSNMPOid& after) {
        SSNMPPdu response;
        const bool answered = GetNextValue(after, response, device);
        return WalkAnswer{.answered = answered, .first = answered ? FirstVariable(response) : std::nullopt};
    };
    return search::WalkSubtree(base, next, result);
}

bool DeviceQueries::GetNextValue(const SSNMPOid& oid, SSNMPPdu& response, SnmpConversation& device) {
    const bool answered = device.Exchange(SSNMPPduType::GetNext, oid, kOneRetry, response) == Outcome::Answered;
    if (!answered || response.getErrorStatus() != SSNMPErrorStatus::NoError) {
        m_lastErrorStatus = response.getErrorStatus();
    }
    return answered;
}

std::optional<SSNMPValue> DeviceQueries::ReadObject(const SSNMPOid& oid, SnmpConversation& device) {
    SSNMPPdu response;
    if (device.Exchange(SSNMPPduType::Get, oid, kOneRetry, response) != Outcome::Answered) {
        return std::nullopt;
    }
    const std::optional<SSNMPVarBind> answer = FirstVariable(response);
    if (!answer || answer->oid != oid || !answer->value.hasValue()) {
        return std::nullopt;
    }
    return answer->value;
}

bool DeviceQueries::ReadDataKind(SnmpConversation& device, std::wstring& out, DataKind kind, uint32_t retries) {
    const auto fallBackOnFirstInterface = [&] {
        out = GetPhysicalAddress(ParseOid(DATA_PHYSICAL_ADDRESS1), device);
        return kind == DataKind::PhysicalAddress && !out.empty();
    };

    SSNMPPdu response;
    const Outcome outcome = device.Exchange(SSNMPPduType::Get, OidOf(kind), retries, response);
    if (outcome == Outcome::NoAnswer && (kind == DataKind::PhysicalAddress || kind == DataKind::Item12)) {
        return fallBackOnFirstInterface();
    }
    const std::optional<SSNMPVarBind> answer = outcome == Outcome::Answered ? FirstVariable(response) : std::nullopt;
    if (!answer) {
        return false;
    }

    const SSNMPValue& value = answer->value;
    if (value.getType() == SSNMPValueType::Integer32) {
        // Callers get the number, but only a text counts as an answer.
        out = std::to_wstring(static_cast<int32_t>(value.asUInt32()));
    }
    if (value.getType() != SSNMPValueType::OctetString) {
        return false;
    }
    TakeOctets(value, kind, out);
    return kind == DataKind::PhysicalAddress && out.empty() ? fallBackOnFirstInterface() : true;
}

}  // namespace search
