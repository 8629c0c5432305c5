#include "Cmn/DiscoverySDK/Inner/SNetDeviceInfoFiller.h"

#include <functional>
#include <utility>

#include "Cmn/Common/DeviceTextBounds.h"
#include "Cmn/Common/SLogger.h"
#include "Cmn/DiscoverySDK/Inner/ManufacturerNames.h"
#include "Cmn/SNMPSDK2/SSNMPValueText.h"
#include "Cmn/USBSDK/Inner/Cmn_Utils.h"

namespace QuorvelFramework::DiscoverySDK::Inner {
namespace {

using Common::KeptFirstUnits;
using Common::kLongestDeviceId;
using Common::kLongestDeviceText;
using SNMPSDK2::SSNMPOid;
using SNMPSDK2::SSNMPPdu;
using SNMPSDK2::SSNMPScalarHandler;
using SNMPSDK2::SSNMPSimpleGetNextHandler;
using SNMPSDK2::SSNMPValue;
using SNMPSDK2::SSNMPValueType;

// The maker's own objects are under 587. For other printers there are standard objects, and those under 11.
constexpr std::uint32_t kMakerDeviceId[] = {1, 3, 6, 1, 4, 1, 587, 11, 5, 1, 1, 1, 26};
constexpr std::uint32_t kForeignDeviceId[] = {1, 3, 6, 1, 4, 1, 11, 2, 3, 9, 1, 1, 7};
constexpr std::uint32_t kPpmPrinterIEEE1284DeviceId[] = {1, 3, 6, 1, 4, 1, 2699, 1, 2, 1, 2, 1, 1, 3};
constexpr std::uint32_t kMakerExtDeviceId[] = {1, 3, 6, 1, 4, 1, 587, 11, 5, 11, 53, 33, 4, 1, 2, 1};
constexpr std::uint32_t kMakerSerialNumber[] = {1, 3, 6, 1, 4, 1, 587, 11, 5, 1, 1, 1, 4};
constexpr std::uint32_t kPrtGeneralSerialNumber[] = {1, 3, 6, 1, 2, 1, 43, 5, 1, 1, 17};
constexpr std::uint32_t kForeignSerialNumber[] = {1, 3, 6, 1, 4, 1, 11, 2, 3, 9, 4, 2, 1, 1, 3, 3};
constexpr std::uint32_t kSysDescr[] = {1, 3, 6, 1, 2, 1, 1, 1};
constexpr std::uint32_t kSysName[] = {1, 3, 6, 1, 2, 1, 1, 5};
constexpr std::uint32_t kSysLocation[] = {1, 3, 6, 1, 2, 1, 1, 6};
constexpr std::uint32_t kIfNumber[] = {1, 3, 6, 1, 2, 1, 2, 1};
constexpr std::uint32_t kMakerStatus[] = {1, 3, 6, 1, 4, 1, 587, 11, 5, 1, 1, 9, 15};
constexpr std::uint32_t kMakerSystemDeviceName[] = {1, 3, 6, 1, 4, 1, 587, 11, 5, 11, 53, 31, 1, 120};

template <class... SubIds>
std::vector<SSNMPOid> Alternatives(const SubIds&... subIds) {
    return {SSNMPOid(subIds)...};
}

// An item that was not asked for, or that the host lacks, leaves its field alone.
template <class Field, class Convert>
void TakeFirst(const SSNMPSimpleGetNextHandler& handler, Convert convert, Field& field) {
    if (!handler.values().empty()) {
        field = std::invoke(convert, handler.values().front());
    }
}

// A device's text is cut as it is read, and only what is kept of it is decoded: the description lives for the whole
// search, beside thousands of others, and the device makes its texts as long as a datagram holds.
SString BoundedText(const SSNMPValue& value, std::size_t longest = kLongestDeviceText) {
    return SNMPSDK2::SNMPValueToText(value, longest);
}

SString BoundedString(const SSNMPValue& value) {
    return value.asString(kLongestDeviceText);
}

// A text, as the records read it; any other answer leaves the object for them to ask again.
SObjectRead ReadOf(const SSNMPScalarHandler& handler) {
    switch (handler.outcome()) {
        case SSNMPScalarHandler::SOutcome::Absent:
            return SObjectRead::Absent;
        case SSNMPScalarHandler::SOutcome::Present:
            return handler.value().getType() == SSNMPValueType::OctetString ? SObjectRead::Text : SObjectRead::Unread;
        case SSNMPScalarHandler::SOutcome::Unknown:
            break;
    }
    return SObjectRead::Unread;
}

}  // namespace

SNetDeviceInfoFiller::SNetDeviceInfoFiller(std::uint32_t deviceKinds, std::uint32_t infoMask,
                                           const SNetDeviceInfo& base, bool printerCheck)
    : m_deviceKinds(deviceKinds),
      m_infoMask(infoMask),
      m_base(base),
      m_printerCheck(printerCheck),
      m_deviceIdHandler(Alternatives(kMakerDeviceId, kForeignDeviceId, kPpmPrinterIEEE1284DeviceId)),
      m_extDeviceIdHandler(SSNMPOid(kMakerExtDeviceId)),
      m_serialHandler(Alternatives(kMakerSerialNumber, kPrtGeneralSerialNumber, kForeignSerialNumber)),
      m_descriptionHandler(SSNMPOid(kSysDescr)),
      m_nameHandler(SSNMPOid(kSysName)),
      m_locationHandler(SSNMPOid(kSysLocation)),
      m_interfaceCountHandler(SSNMPOid(kIfNumber)),
      m_statusHandler(SSNMPOid(kMakerStatus)),
      m_systemDeviceNameHandler(SSNMPOid(kMakerSystemDeviceName)) {}

void SNetDeviceInfoFiller::getRequestPDUs(std::vector<SSNMPPdu>& out) {
    if (m_printerCheck) {
        m_printerCheckHandler.addRequests(m_multiplexor);
    }
    // In the same PDU as the rest, where they cost no round trip of their own. Few agents have the system device name,
    // and an agent that has nothing after it refuses it, which tells of every later name too; but of several names
    // that it refuses at once an agent blames only one, some the first and some, as snmpd does, the last. So it comes
    // both first and last.
    const std::pair<std::uint32_t, SSNMPScalarHandler*> scalars[] = {
        {kInfoSystemDeviceName, &m_systemDeviceNameHandler},
        {kInfoStatus, &m_statusHandler},
    };
    for (const auto& [item, handler] : scalars) {
        if (wants(item)) {
            handler->addRequests(m_multiplexor);
        }
    }
    const std::pair<std::uint32_t, SSNMPSimpleGetNextHandler*> items[] = {
        {kInfoDeviceId, &m_deviceIdHandler},
        {kInfoExtDeviceId, &m_extDeviceIdHandler},
        {kInfoSerialNumber, &m_serialHandler},
        {kInfoDescription, &m_descriptionHandler},
        {kInfoName, &m_nameHandler},
        {kInfoLocation, &m_locationHandler},
        {kInfoInterfaceCount, &m_interfaceCountHandler},
    };
    for (const auto& [item, handler] : items) {
        if (wants(item)) {
            handler->addRequests(m_multiplexor);
        }
    }
    if (wants(kInfoMacAddress)) {
        m_macHandler.addRequests(m_multiplexor);
    }
    if (wants(kInfoSystemDeviceName)) {
        m_systemDeviceNameHandler.addRequests(m_multiplexor);
    }
    m_multiplexor.getPDUs(out);
}

void SNetDeviceInfoFiller::processResponse(const SSNMPPdu& response, std::vector<SSNMPPdu>& followUps) {
    if (m_failed) {
        m_multiplexor.cancelRequest(response.getRequestId());
        followUps.clear();
        return;
    }
    m_multiplexor.processResponse(response, followUps);
    if (!m_printerCheckHandler.isPrinter()) {
        for (const SSNMPPdu& followUp : followUps) {
            m_multiplexor.cancelRequest(followUp.getRequestId());
        }
        followUps.clear();
    }
}

void SNetDeviceInfoFiller::onRequestFailed(std::int32_t requestId) {
    m_failed = true;
    m_multiplexor.cancelRequest(requestId);
}

bool SNetDeviceInfoFiller::getDeviceInfo(SNetDeviceInfo& out) const {
    if (m_failed) {
        kDiscoveryLog.debug(L"SNetDeviceInfoFiller::getDeviceInfo: request failed");
        return false;
    }
    if (!m_printerCheckHandler.isPrinter()) {
        kDiscoveryLog.debug(L"SNetDeviceInfoFiller::getDeviceInfo: not a printer");
        return false;
    }
    out = m_base;
    fillIdentity(out);
    fillSystemItems(out);
    return isAcceptable(out);
}

// What identifies a device is kept when the base has it already.
void SNetDeviceInfoFiller::fillIdentity(SNetDeviceInfo& out) const {
    for (const SSNMPValue& value : m_deviceIdHandler.values()) {
        // The model and the manufacturer are read from what is kept of the identifier, as later readers of it do.
        const SString text = BoundedText(value, kLongestDeviceId);
        SString model;
        SString manufacturer;
        if (out.deviceId.empty() && ParseModelAndManufacturer(text, model, manufacturer)) {
            out.deviceId = text;
            out.model = KeptFirstUnits(std::move(model), kLongestDeviceText);
            out.manufacturer = KeptFirstUnits(std::move(manufacturer), kLongestDeviceText);
        }
    }
    for (const SSNMPValue& value : m_serialHandler.values()) {
        if (out.serialNumber.empty()) {
            out.serialNumber = BoundedText(value);
        }
    }
    if (out.macAddress.empty()) {
        out.macAddress = m_macHandler.macText();
    }
}

void SNetDeviceInfoFiller::fillSystemItems(SNetDeviceInfo& out) const {
    const auto text = [](const SSNMPValue& value) { return BoundedText(value); };
    TakeFirst(m_extDeviceIdHandler, text, out.extDeviceId);
    TakeFirst(m_descriptionHandler, text, out.description);
    TakeFirst(m_nameHandler, text, out.name);
    TakeFirst(m_locationHandler, BoundedString, out.location);
    TakeFirst(m_interfaceCountHandler, &SSNMPValue::asUInt32, out.interfaceCount);
    if (wants(kInfoStatus) && (out.statusRead = ReadOf(m_statusHandler)) == SObjectRead::Text) {
        const platform::ByteView bytes = m_statusHandler.value().getData();
        out.statusCode = bytes.empty() ? std::nullopt : std::optional(bytes.front());
    }
    if (wants(kInfoSystemDeviceName) &&
        (out.systemDeviceNameRead = ReadOf(m_systemDeviceNameHandler)) == SObjectRead::Text) {
        out.systemDeviceName = BoundedString(m_systemDeviceNameHandler.value());
    }
}

bool SNetDeviceInfoFiller::isAcceptable(const SNetDeviceInfo& device) const {
    if (wants(kInfoDescription) && (m_deviceKinds & Common::kDeviceKindAny) != 0 && device.description.empty()) {
        return false;
    }
    return !wants(kInfoDeviceId) ||
           (!device.deviceId.empty() && USBSDK::Inner::IsDeviceOfKind(device.deviceId, m_deviceKinds, /*strict=*/true));
}

}  // namespace QuorvelFramework::DiscoverySDK::Inner
