// The control requests that host controllers and hubs answer. Ports count from 1.
#pragma once

#include <optional>

#include "Cmn/Common/SString.h"
#include "Cmn/USBSDK/Inner/DriverAnswers.h"
#include "platform/DeviceFile.h"

namespace QuorvelFramework::USBSDK::Inner {

platform::DeviceAnswer GetNodeInformation(const platform::FileHandle& hub);

// These log their failures.
std::optional<SString> GetRootHubName(const platform::FileHandle& controller);
std::optional<SString> GetExternalHubName(const platform::FileHandle& hub, unsigned port);
std::optional<SString> GetPortDriverKeyName(const platform::FileHandle& hub, unsigned port);
std::optional<SPortConnection> GetPortConnectionInfo(const platform::FileHandle& hub, unsigned port);

// The first language of the device's texts, or 0.
std::uint16_t GetLanguageId(const platform::FileHandle& hub, unsigned port);

// Empty for the index 0, by which a device says that it has no such text; nothing when the request fails.
std::optional<SString> ReadStringDescriptor(const platform::FileHandle& hub, unsigned port, std::uint8_t index,
                                            std::uint16_t language);
// Empty on failure as well.
SString GetStringDescriptor(const platform::FileHandle& hub, unsigned port, std::uint8_t index, std::uint16_t language);

}  // namespace QuorvelFramework::USBSDK::Inner
