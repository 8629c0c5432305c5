// Whatever an agent answers to the search's questions about a device, and in whatever form: the conversation ends,
// every request that the search is given to send is answered or fails, and a device that it reports has texts no longer
// than the answers and a MAC address of six bytes or none.
//
// The first byte chooses the printer check and the kinds searched for. The messages after it answer the search's
// PDUs in turn; when they are used up, the agent says its last answer again, as one that repeats itself would.
#include <cstdlib>
#include <cwctype>
#include <deque>
#include <memory>
#include <vector>

#include "Cmn/DiscoverySDK/Inner/SNetDeviceInfoFiller.h"
#include "Cmn/SNMPSDK2/NetSnmpLibrary.h"
#include "fuzz/SnmpMessage.h"

namespace {

using namespace QuorvelFramework;
using namespace QuorvelFramework::Common;
using namespace QuorvelFramework::DiscoverySDK;
using DiscoverySDK::Inner::SNetDeviceInfoFiller;
using SNMPSDK2::SSNMPPdu;

// Far more exchanges than a device's questions take, even with each error and split.
constexpr std::size_t kMostExchanges = 256;
// The OIDs of every item, with their alternatives, and the printer check.
constexpr std::size_t kMostOidsAsked = 14;

void Require(bool holds) {
    if (!holds) {
        std::abort();
    }
}

std::size_t CountBindings(const SSNMPPdu& pdu) {
    std::size_t count = 0;
    for (auto each = pdu.varBindList().begin(); each != pdu.varBindList().end(); ++each) {
        ++count;
    }
    return count;
}

// "00 1A 2B 3C 4D 5E"
bool IsMacText(const SString& text) {
    constexpr std::size_t kMacTextSize = 17;
    if (text.size() != kMacTextSize) {
        return false;
    }
    for (std::size_t position = 0; position < text.size(); ++position) {
        const bool isGap = position % 3 == 2;
        if (isGap ? text[position] != L' ' : std::iswxdigit(text[position]) == 0 || std::iswlower(text[position])) {
            return false;
        }
    }
    return true;
}

void CheckDevice(const SNetDeviceInfo& device, std::size_t inputSize, std::uint32_t kinds) {
    for (const SString* text : {&device.model, &device.manufacturer, &device.serialNumber, &device.description,
                                &device.deviceId, &device.location, &device.name, &device.extDeviceId}) {
        Require(text->size() <= inputSize);
    }
    Require(!device.deviceId.empty());
    Require((kinds & kDeviceKindAny) == 0 || !device.description.empty());
    Require(device.macAddress.empty() || IsMacText(device.macAddress));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    const bool printerCheck = (data[0] & 1) != 0;
    const std::uint32_t kinds = (data[0] & 2) != 0 ? kDeviceKindAny : kDeviceKindScanner;
    platform::ByteView answers(data + 1, size - 1);

    const SNMPSDK2::SNetSnmpLock lock;
    SNetDeviceInfoFiller filler(kinds, kInfoEverything, SNetDeviceInfo{}, printerCheck);
    std::vector<SSNMPPdu> sent;
    filler.getRequestPDUs(sent);
    std::deque<SSNMPPdu> outstanding(sent.begin(), sent.end());
    std::optional<platform::ByteView> lastAnswer;
    std::size_t exchanges = 0;
    while (!outstanding.empty()) {
        Require(++exchanges <= kMostExchanges);
        const SSNMPPdu request = outstanding.front();
        outstanding.pop_front();
        Require(CountBindings(request) <= kMostOidsAsked);
        if (const auto next = fuzz::TakeMessage(answers)) {
            lastAnswer = next;
        }
        auto message = lastAnswer ? std::make_unique<fuzz::SnmpMessage>(*lastAnswer) : nullptr;
        if (message == nullptr || message->pdu() == nullptr) {
            // The library drops what it can't parse, and the request times out.
            filler.onRequestFailed(request.getRequestId());
            continue;
        }
        message->pdu()->reqid = request.getRequestId();
        SSNMPPdu response;
        response.attach(message->release());
        filler.processResponse(response, sent);
        outstanding.insert(outstanding.end(), sent.begin(), sent.end());
    }
    // Nothing is left to send, so a filler that still waits would wait for ever.
    Require(filler.isComplete());
    SNetDeviceInfo device;
    if (filler.getDeviceInfo(device)) {
        CheckDevice(device, size, kinds);
    }
    return 0;
}
