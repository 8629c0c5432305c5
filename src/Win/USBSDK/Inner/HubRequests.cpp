#include "Win/USBSDK/Inner/HubRequests.h"

#include "Win/USBSDK/Inner/Win32Errors.h"

namespace QuorvelFramework::USBSDK::Inner {
namespace {

using platform::AskDevice;
using platform::Bytes;
using platform::DeviceAnswer;
using platform::FileHandle;
using platform::StoreLittleEndian;

constexpr DWORD kIoctlGetRootHubName = 0x220408;
constexpr DWORD kIoctlGetNodeInformation = 0x220408;
constexpr DWORD kIoctlGetConnectionInformation = 0x22040C;
constexpr DWORD kIoctlGetDescriptor = 0x220410;
constexpr DWORD kIoctlGetConnectionName = 0x220414;
constexpr DWORD kIoctlGetConnectionDriverKeyName = 0x220420;
constexpr DWORD kIoctlGetConnectionInformationEx = 0x220448;

constexpr std::uint8_t kLanguageListIndex = 0;

// A request about a port begins with the port's number.
Bytes PortRequest(unsigned port, std::size_t size) {
    Bytes request(size);
    StoreLittleEndian<std::uint32_t>(request.data(), port);
    return request;
}

DeviceAnswer AskAboutPort(const FileHandle& hub, DWORD code, unsigned port, std::size_t size) {
    return AskDevice(hub, code, PortRequest(port, size), size);
}

// Asks for the size of a name's record, then for the record. `ask(size)` sends the request.
template <class Ask>
std::optional<SString> AskForName(SNameRecord record, const Ask& ask, const SLogFormat& failed,
                                  const SLogFormat& badSize) {
    DeviceAnswer answer = ask(EmptyNameRecordSize(record));
    if (answer) {
        const auto size = ParseNameRecordSize(answer.bytes, record);
        if (!size) {
            kUsbLog.error(badSize);
            return std::nullopt;
        }
        answer = ask(*size);
    }
    if (!answer) {
        kUsbLog.error(failed);
        return std::nullopt;
    }
    return ParseName(answer.bytes, record);
}

std::optional<SString> AskForString(const FileHandle& hub, unsigned port, std::uint8_t index, std::uint16_t language) {
    enum Offset { kValue = 6, kIndex = 8, kLength = 10 };
    constexpr std::uint16_t kStringDescriptorType = 0x0300;
    constexpr std::uint16_t kDescriptorRoom = 1028;

    Bytes request = PortRequest(port, kDescriptorRequestSize + kDescriptorRoom);
    StoreLittleEndian<std::uint16_t>(&request[kValue], kStringDescriptorType | index);
    StoreLittleEndian(&request[kIndex], language);
    StoreLittleEndian(&request[kLength], kDescriptorRoom);
    const DeviceAnswer answer = AskDevice(hub, kIoctlGetDescriptor, request, request.size());
    if (!answer) {
        LogWin32Error(SLogLevel::Info, answer.error,
                      L"USB GetStringDescriptor: failed to get string descriptor, error 0x%X : %ts");
        return std::nullopt;
    }
    return ParseStringDescriptor(answer.bytes);
}

}  // namespace

DeviceAnswer GetNodeInformation(const FileHandle& hub) {
    constexpr std::size_t kSize = 76;
    return AskDevice(hub, kIoctlGetNodeInformation, Bytes(kSize), kSize);
}

std::optional<SString> GetRootHubName(const FileHandle& controller) {
    const auto ask = [&](std::size_t size) { return AskDevice(controller, kIoctlGetRootHubName, {}, size); };
    return AskForName(SNameRecord::RootHub, ask, L"USB GetRootHubName: IOCTL_USB_GET_ROOT_HUB_NAME failed",
                      L"USB GetRootHubName: ioctrl sizeof mismatch");
}

std::optional<SString> GetExternalHubName(const FileHandle& hub, unsigned port) {
    const auto ask = [&](std::size_t size) { return AskAboutPort(hub, kIoctlGetConnectionName, port, size); };
    return AskForName(SNameRecord::Port, ask, L"USB GetExternalHubName: IOCTL_USB_GET_NODE_CONNECTION_NAME failed",
                      L"USB GetExternalHubName: ioctrl sizeof mismatch");
}

std::optional<SString> GetPortDriverKeyName(const FileHandle& hub, unsigned port) {
    Bytes request = PortRequest(port, EmptyNameRecordSize(SNameRecord::Port));
    StoreLittleEndian<std::uint32_t>(&request[sizeof(std::uint32_t)], request.size());
    const DeviceAnswer answer = AskDevice(hub, kIoctlGetConnectionDriverKeyName, request, kMaxNameRecordSize);
    if (!answer) {
        kUsbLog.info(L"USB GetPortDriverName: failed to get node driver name");
        return std::nullopt;
    }
    return ParseName(answer.bytes, SNameRecord::Port);
}

std::optional<SPortConnection> GetPortConnectionInfo(const FileHandle& hub, unsigned port) {
    constexpr std::size_t kMaxPipes = 30;
    constexpr std::size_t kPipeSize = 11;
    constexpr std::size_t kSize = kPortConnectionSize + kMaxPipes * kPipeSize;

    DeviceAnswer answer = AskAboutPort(hub, kIoctlGetConnectionInformationEx, port, kSize);
    if (!answer) {
        kUsbLog.info(
            L"USB GetPortConnectionInfo: failed to get node connection information, try to use supporting for Win2000");
        answer = AskAboutPort(hub, kIoctlGetConnectionInformation, port, kSize);
    }
    const auto connection = ParsePortConnection(answer.bytes);
    if (!connection) {
        kUsbLog.info(L"USB GetPortConnectionInfo: failed to get node connection information");
    }
    return connection;
}

std::uint16_t GetLanguageId(const FileHandle& hub, unsigned port) {
    const SString languages = AskForString(hub, port, kLanguageListIndex, 0).value_or(SString());
    if (languages.empty()) {
        kUsbLog.warn(L"Cannot get language ID");
        return 0;
    }
    return languages.front();
}

std::optional<SString> ReadStringDescriptor(const FileHandle& hub, unsigned port, std::uint8_t index,
                                            std::uint16_t language) {
    return index == kLanguageListIndex ? SString() : AskForString(hub, port, index, language);
}

SString GetStringDescriptor(const FileHandle& hub, unsigned port, std::uint8_t index, std::uint16_t language) {
    return ReadStringDescriptor(hub, port, index, language).value_or(SString());
}

}  // namespace QuorvelFramework::USBSDK::Inner
