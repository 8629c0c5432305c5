#include "Cmn/USBSDK/Inner/DriverAnswers.h"

#include <algorithm>

namespace QuorvelFramework::USBSDK::Inner {
namespace {

using platform::ByteView;
using platform::LoadLittleEndian;

constexpr std::size_t kUnitSize = sizeof(std::uint16_t);

// The UTF-16 text from `start` up to its terminator or the end of the bytes.
std::wstring TextAt(ByteView bytes, std::size_t start) {
    std::wstring text;
    for (std::size_t position = start; position + kUnitSize <= bytes.size(); position += kUnitSize) {
        const auto unit = LoadLittleEndian<std::uint16_t>(&bytes[position]);
        if (unit == 0) {
            break;
        }
        text.push_back(static_cast<wchar_t>(unit));
    }
    return text;
}

std::size_t NameOffset(SNameRecord record) {
    return (record == SNameRecord::Port ? 2 : 1) * sizeof(std::uint32_t);
}

std::size_t ClaimedRecordSize(ByteView answer, SNameRecord record) {
    const std::size_t end = NameOffset(record);
    return answer.size() < end ? 0 : LoadLittleEndian<std::uint32_t>(&answer[end - sizeof(std::uint32_t)]);
}

}  // namespace

std::optional<SPortConnection> ParsePortConnection(ByteView answer) {
    enum Offset {
        kVendorId = 12,
        kProductId = 14,
        kManufacturerIndex = 18,
        kProductIndex = 19,
        kSerialNumberIndex = 20,
        kConfigurationCount = 21,
        kIsHub = 24,
        kStatus = 31,
    };
    constexpr std::uint32_t kDeviceConnected = 1;
    if (answer.size() < kPortConnectionSize) {
        return std::nullopt;
    }
    return SPortConnection{
        .connected = LoadLittleEndian<std::uint32_t>(&answer[kStatus]) == kDeviceConnected,
        .isHub = answer[kIsHub] != 0,
        .vendorId = LoadLittleEndian<std::uint16_t>(&answer[kVendorId]),
        .productId = LoadLittleEndian<std::uint16_t>(&answer[kProductId]),
        .manufacturerIndex = answer[kManufacturerIndex],
        .productIndex = answer[kProductIndex],
        .serialNumberIndex = answer[kSerialNumberIndex],
        .configurationCount = answer[kConfigurationCount],
    };
}

unsigned ParsePortCount(ByteView answer) {
    constexpr std::size_t kPortCountOffset = 6;
    return answer.size() > kPortCountOffset ? answer[kPortCountOffset] : 0;
}

std::size_t EmptyNameRecordSize(SNameRecord record) {
    return NameOffset(record) + kUnitSize;
}

std::optional<std::size_t> ParseNameRecordSize(ByteView answer, SNameRecord record) {
    const std::size_t size = ClaimedRecordSize(answer, record);
    if (size <= EmptyNameRecordSize(record) || size > kMaxNameRecordSize) {
        return std::nullopt;
    }
    return size;
}

std::wstring ParseName(ByteView answer, SNameRecord record) {
    return TextAt(answer.first(std::min(answer.size(), ClaimedRecordSize(answer, record))), NameOffset(record));
}

std::wstring ParseStringDescriptor(ByteView answer) {
    constexpr std::size_t kDescriptorHeaderSize = 2;
    return TextAt(answer, kDescriptorRequestSize + kDescriptorHeaderSize);
}

std::size_t ParseDeviceIdSize(ByteView answer) {
    constexpr std::size_t kDefaultSize = 255;
    constexpr std::size_t kMaxSize = 0xFFFF;
    if (answer.empty()) {
        return kDefaultSize;
    }
    std::uint8_t number[sizeof(std::uint32_t)] = {};
    std::copy_n(answer.begin(), std::min(answer.size(), sizeof(number)), number);
    return std::min<std::size_t>(LoadLittleEndian<std::uint32_t>(number), kMaxSize);
}

std::string ParseDeviceId(ByteView answer, bool startsWithLength) {
    constexpr std::size_t kLengthBytes = 2;
    constexpr char kStandIn = '*';
    std::string id(answer.begin(), answer.end());
    if (startsWithLength) {
        const auto isUnprintable = [](unsigned char byte) { return byte < ' ' || byte > '~'; };
        std::ranges::replace_if(std::span(id).first(std::min(id.size(), kLengthBytes)), isUnprintable, kStandIn);
    } else if (id.starts_with('\0')) {
        id.front() = kStandIn;
    }
    return id.substr(0, id.find('\0'));
}

}  // namespace QuorvelFramework::USBSDK::Inner
