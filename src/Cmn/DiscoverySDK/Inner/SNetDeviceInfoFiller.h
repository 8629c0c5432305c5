// Turns an information mask into requests to one printer, and the answers into its description. Its owner sends the
// PDUs, and hands back every answer and every failure until it is complete.
#pragma once

#include <cstdint>
#include <vector>

#include "Cmn/DiscoverySDK/DiscoveryTypes.h"
#include "Cmn/SNMPSDK2/SSNMPHandlers.h"

namespace QuorvelFramework::DiscoverySDK::Inner {

class SNetDeviceInfoFiller : SNoncopyable {
public:
    // `printerCheck` is for a host that isn't known to be a printer yet.
    SNetDeviceInfoFiller(std::uint32_t deviceKinds, std::uint32_t infoMask, const SNetDeviceInfo& base,
                         bool printerCheck);

    void getRequestPDUs(std::vector<SNMPSDK2::SSNMPPdu>& out);
    void processResponse(const SNMPSDK2::SSNMPPdu& response, std::vector<SNMPSDK2::SSNMPPdu>& followUps);

    // One failure is enough to lose the device, and nothing more is asked of it.
    void onRequestFailed(std::int32_t requestId);

    bool isComplete() const { return m_multiplexor.isEmpty(); }

    // Whether the search is to report the device.
    bool getDeviceInfo(SNetDeviceInfo& out) const;
    bool isAcceptable(const SNetDeviceInfo& device) const;

private:
    bool wants(std::uint32_t item) const { return (m_infoMask & item) != 0; }
    void fillIdentity(SNetDeviceInfo& out) const;
    void fillSystemItems(SNetDeviceInfo& out) const;

    std::uint32_t m_deviceKinds;
    std::uint32_t m_infoMask;
    SNetDeviceInfo m_base;
    bool m_printerCheck;
    bool m_failed = false;
    SNMPSDK2::SSNMPPrinterCheckHandler m_printerCheckHandler;
    SNMPSDK2::SSNMPSimpleGetNextHandler m_deviceIdHandler;
    SNMPSDK2::SSNMPSimpleGetNextHandler m_extDeviceIdHandler;
    SNMPSDK2::SSNMPSimpleGetNextHandler m_serialHandler;
    SNMPSDK2::SSNMPSimpleGetNextHandler m_descriptionHandler;
    SNMPSDK2::SSNMPSimpleGetNextHandler m_nameHandler;
    SNMPSDK2::SSNMPSimpleGetNextHandler m_locationHandler;
    SNMPSDK2::SSNMPSimpleGetNextHandler m_interfaceCountHandler;
    SNMPSDK2::SSNMPMACAddressHandler m_macHandler;
    SNMPSDK2::SSNMPScalarHandler m_statusHandler;
    SNMPSDK2::SSNMPScalarHandler m_systemDeviceNameHandler;
    SNMPSDK2::SSNMPRequestMultiplexor m_multiplexor;  // after the handlers that its requests name
};

}  // namespace QuorvelFramework::DiscoverySDK::Inner
