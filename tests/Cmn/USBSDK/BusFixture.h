// A simulated bus for each test, which must be left without open handles.
#pragma once

#include <gmock/gmock.h>

#include "Cmn/LogCapture.h"
#include "Cmn/USBSDK/SUSBDeviceFinder.h"
#include "lab/UsbBus.h"

namespace QuorvelFramework::USBSDK {

// Long enough for anything that is going to be answered.
inline constexpr std::uint32_t kPatientMs = 30000;
// For what is never answered.
inline constexpr std::uint32_t kBriefMs = 30;

class BusFixture : public testing::Test {
protected:
    void TearDown() override { EXPECT_EQ(bus.OpenHandles(), 0U); }

    static std::vector<SUSBDeviceEntry> FindAll() {
        std::vector<SUSBDeviceEntry> entries(1);
        EXPECT_EQ(SUSBDeviceFinder::FindAllDevices(entries), SUSBResult::Success);
        return entries;
    }

    static SUSBDeviceEntry FindOnly() {
        const auto entries = FindAll();
        EXPECT_EQ(entries.size(), 1U);
        return entries.at(0);
    }

    // Bytes that differ from their neighbours at every power of two.
    static platform::Bytes Pattern(std::size_t size) {
        platform::Bytes bytes(size);
        for (std::size_t index = 0; index < size; ++index) {
            bytes[index] = index % 251;
        }
        return bytes;
    }

    lab::UsbBus bus;
};

}  // namespace QuorvelFramework::USBSDK
