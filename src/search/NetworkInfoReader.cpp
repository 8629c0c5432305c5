#include "search/NetworkInfoReader.h"

#include <exception>
#include <utility>

#include "platform/Text.h"

namespace search {

NetworkInfoReader::NetworkInfoReader(std::wstring vendor, std::stop_token stop, std::wstring community)
    : DeviceQueries(std::move(vendor), std::move(stop), std::move(community)) {}

bool NetworkInfoReader::GetNetworkInfo(std::wstring_view address, std::wstring& out, DataKind kind) {
    out.clear();
    try {
        SnmpConversation device = ConversationWith(address);
        return ReadDataKind(device, out, kind == DataKind::SystemDeviceName ? DataKind::Item4 : kind, kOneRetry);
    } catch (const std::exception&) {
        return false;
    }
}

void CheckDeviceMacAddress(MacProbe& probe, NetworkInfoReader& reader) {
    const std::wstring answer = reader.GetMacAddress(probe.ip);
    probe.sameDevice = probe.mac.empty() ? !answer.empty() : platform::EqualsNoCase(probe.mac, answer);
}

}  // namespace search
