// What the finder knows of one USB printing device.
#pragma once

#include <cstdint>
#include <map>
#include <utility>

#include "Cmn/Common/SSP.h"
#include "Cmn/Common/SString.h"

namespace QuorvelFramework::USBSDK {

struct SUSBDescriptorInfo {
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
    SString serialNumber;
    SString product;
    SString manufacturer;
    std::uint8_t configurationCount = 0;
    // False when the device has one but the request for it failed, so that the empty text stands for nothing.
    bool serialNumberRead = true;
};

struct SMiscInfoValue {
    enum class Kind { Number32 = 0, Number64 = 1, Text = 2 };

    Kind kind = Kind::Number32;
    std::uint64_t number = 0;
    SString text;
};

using SMiscInfo = std::map<SString, SMiscInfoValue>;

// The first two are values of the printing interface's registry key; together they name the printer port.
inline constexpr wchar_t kMiscPortNumber[] = L"Port Number";
inline constexpr wchar_t kMiscBaseName[] = L"Base Name";
inline constexpr wchar_t kMiscHostController[] = L"Host controller";

namespace Inner {

struct SUSBDeviceInfoImpl {
    SUSBDescriptorInfo descriptor;
    SString deviceId;    // IEEE 1284 device identifier; empty when the device gave none
    bool found = false;  // by an enumeration
    SString devicePath;  // of the printing interface
    SMiscInfo miscInfo;
};

}  // namespace Inner

// Copies share everything but the extended identifier.
class SUSBDeviceEntry {
public:
    SUSBDeviceEntry() : m_info(std::make_shared<Inner::SUSBDeviceInfoImpl>()) {}
    explicit SUSBDeviceEntry(SSP<Inner::SUSBDeviceInfoImpl> info) : m_info(std::move(info)) {}

    const SUSBDescriptorInfo& getDescriptorInfo() const { return infoOrCleared().descriptor; }
    const SString& getDeviceId() const { return infoOrCleared().deviceId; }
    const SString& getDevicePath() const { return infoOrCleared().devicePath; }
    const SMiscInfo& getMiscInfo() const { return infoOrCleared().miscInfo; }
    bool isFound() const { return infoOrCleared().found; }
    bool isOperable() const { return !getDevicePath().isEmpty(); }

    const SString& getExtendedDeviceId() const { return m_extendedDeviceId; }
    void setExtendedDeviceId(SString id) { m_extendedDeviceId = std::move(id); }

    // Forgets which device this is, in every copy. The registry values and the extended identifier stay.
    void reset();

private:
    const Inner::SUSBDeviceInfoImpl& infoOrCleared() const;

    SSP<Inner::SUSBDeviceInfoImpl> m_info;
    SString m_extendedDeviceId;
};

}  // namespace QuorvelFramework::USBSDK
