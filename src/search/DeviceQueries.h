// Single SNMP queries of one device, made with the constructor's community or, without one, with the stored SNMP
// settings of its vendor. `QFWrapper` and `NetworkInfoReader` offer them.
//
// An address is an IPv4 or IPv6 literal or a host name. No query says why it failed. Several threads may query through
// one object. Once it is cancelled, a query under way fails within `kCancelPollMs` and later ones send nothing.
#pragma once

#include <atomic>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "search/NDDCancelCallback.h"
#include "search/SnmpConversation.h"

namespace search {

// What `GetNetworkInfo` reads. The maker has not said what the numbered items mean.
enum class DataKind {
    DeviceId = 0,
    ExtendedDeviceId = 2,
    Item4 = 4,
    Status = 5,  // "Normal", "Warning" or "Error"
    SystemDescription = 6,
    Item7 = 7,
    Item8 = 8,
    Item9 = 9,
    Item10 = 10,
    PhysicalAddress = 11,
    Item12 = 12,
    SystemDeviceName = 13,
};

class DeviceQueries {
public:
    // The flag stays until it is cleared. Clearing it does not undo a request of the constructor's stop token.
    void SetCancelled(bool cancelled) { m_cancel.SetCancelled(cancelled); }

    SnmpConversation ConversationWith(std::wstring_view address) { return {m_client, address}; }

    // The address of interface 1 or 2 as twelve digits, from a walk of the interface table; or empty.
    std::wstring GetMacAddress(std::wstring_view address);
    std::wstring GetMacAddress(SnmpConversation& device);

    // The same form from the one object named.
    static std::wstring GetPhysicalAddress(const snmp::SSNMPOid& oid, SnmpConversation& device);

    // Appends the objects under `base`. False when no answer came, or when one was an error.
    bool WalkSubtree(const snmp::SSNMPOid& base, std::vector<snmp::SSNMPVarBind>& result, SnmpConversation& device);

    // True when an answer came, whatever its error status.
    bool GetNextValue(const snmp::SSNMPOid& oid, snmp::SSNMPPdu& response, SnmpConversation& device);

    // Of the last step of a walk that went wrong, on whichever thread.
    snmp::SSNMPErrorStatus GetLastErrorStatus() const { return m_lastErrorStatus; }

protected:
    static constexpr uint32_t kNoRetry = 0;
    static constexpr uint32_t kOneRetry = 1;

    DeviceQueries(std::wstring vendor, std::stop_token stop, std::wstring community);
    ~DeviceQueries() = default;

    static snmp::SSNMPOid OidOf(DataKind kind);
    static bool ReadDataKind(SnmpConversation& device, std::wstring& out, DataKind kind, uint32_t retries);

    // Only when the device has a value for the very object that was asked for.
    static std::optional<snmp::SSNMPValue> ReadObject(const snmp::SSNMPOid& oid, SnmpConversation& device);

    NDDCancelCallback m_cancel;
    SnmpClient m_client;

private:
    std::atomic<snmp::SSNMPErrorStatus> m_lastErrorStatus{};
};

}  // namespace search
