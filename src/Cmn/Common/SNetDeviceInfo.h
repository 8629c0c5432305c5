// The description of a network printer found over SNMP. Discovery fills its fields.
#pragma once

#include <cstdint>
#include <optional>

#include "Cmn/Common/ISDeviceInfo.h"

namespace QuorvelFramework::Common::Net {

// What discovery learnt of an object that it read only for whoever makes records of the device: nothing, so that they
// ask the device themselves; that the agent has no such object; or its text.
enum class SObjectRead : std::uint8_t { Unread, Absent, Text };

struct SNetDeviceInfo : ISDeviceInfo {
    SDevicePortPtr createDevicePort() const override { return nullptr; }
    void releaseDevicePort(ISDevicePort* /*port*/) const override {}
    std::unique_ptr<ISDeviceInfo> clone() const override { return std::make_unique<SNetDeviceInfo>(*this); }

    const SString& getAddress() const { return address; }
    const SString& getSourceAddress() const { return sourceAddress; }
    const SString& getLocalAddress() const { return localAddress; }
    const SString& getModel() const { return model; }
    const SString& getManufacturer() const { return manufacturer; }
    const SString& getSerialNumber() const { return serialNumber; }
    const SString& getDescription() const { return description; }
    const SString& getDeviceId() const { return deviceId; }
    const SString& getLocation() const { return location; }
    const SString& getName() const { return name; }
    std::uint32_t getInterfaceCount() const { return interfaceCount; }
    const SString& getMACAddress() const { return macAddress; }
    const SString& getExtDeviceId() const { return extDeviceId; }

    SString address;        // of the host that answered
    SString sourceAddress;  // where the answer came from
    SString localAddress;   // where the answer was received
    SString spareText;
    std::uint16_t spareNumber = 0;
    SString model;         // the MDL field of the device identifier
    SString manufacturer;  // its MFG field, normalised
    SString serialNumber;
    SString description;               // sysDescr
    SString deviceId;                  // IEEE 1284 device identifier
    SString location;                  // sysLocation
    SString name;                      // sysName
    std::uint32_t interfaceCount = 0;  // ifNumber
    SString macAddress;
    SString extDeviceId;  // the maker's extended device identifier

    // Read when the information mask asks for them.
    SObjectRead statusRead = SObjectRead::Unread;
    std::optional<std::uint8_t> statusCode;  // the first byte of the maker's status object, all that is read of it
    SObjectRead systemDeviceNameRead = SObjectRead::Unread;
    SString systemDeviceName;  // the maker's, as UTF-8 text
};

}  // namespace QuorvelFramework::Common::Net
