#include "Win/USBSDK/Inner/MiscInfo.h"

#include "Win/USBSDK/Inner/Win32Errors.h"

namespace QuorvelFramework::USBSDK::Inner {
namespace {

// Nothing for a type that is neither a number nor a text.
std::optional<DWORD> RoomForValue(DWORD type, DWORD reportedSize) {
    switch (type) {
        case REG_SZ:
        case REG_EXPAND_SZ:
            return reportedSize;
        case REG_DWORD:
        case REG_DWORD_BIG_ENDIAN:
            return sizeof(std::uint32_t);
        case REG_QWORD:
            return sizeof(std::uint64_t);
        default:
            return std::nullopt;
    }
}

// `data` has the room that the type takes, and a terminator after it.
SMiscInfoValue ToMiscInfoValue(DWORD type, const platform::Bytes& data) {
    using Kind = SMiscInfoValue::Kind;
    switch (type) {
        case REG_DWORD:
            return {Kind::Number32, platform::LoadLittleEndian<std::uint32_t>(data.data())};
        case REG_DWORD_BIG_ENDIAN:
            return {Kind::Number32, platform::LoadBigEndian<std::uint32_t>(data.data())};
        case REG_QWORD:
            return {Kind::Number64, platform::LoadLittleEndian<std::uint64_t>(data.data())};
        default:
            return {.kind = Kind::Text, .text = reinterpret_cast<const wchar_t*>(data.data())};
    }
}

void AddMiscInfoEntry(const platform::RegKey& key, const wchar_t* name, SMiscInfo& miscInfo) {
    constexpr int kMaxAttempts = 3;
    constexpr std::size_t kTerminatorRoom = 2 * sizeof(wchar_t);  // Enough after an odd number of bytes too.

    for (int attempt = 0; attempt < kMaxAttempts; ++attempt) {
        DWORD type = REG_NONE;
        DWORD size = 0;
        LSTATUS status = RegQueryValueExW(key.Get(), name, nullptr, &type, nullptr, &size);
        if (status == ERROR_SUCCESS) {
            auto room = RoomForValue(type, size);
            if (!room) {
                return;
            }
            platform::Bytes data(*room + kTerminatorRoom);
            status = RegQueryValueExW(key.Get(), name, nullptr, nullptr, data.data(), &*room);
            if (status == ERROR_SUCCESS) {
                miscInfo.emplace(name, ToMiscInfoValue(type, data));
                return;
            }
        }
        // A value that has grown between the two calls is read again.
        if (status != ERROR_MORE_DATA) {
            kUsbLog.error(L"USB AddMiscInfoEntry(%ts): RegQueryValueEx error %d", name, status);
            return;
        }
    }
    kUsbLog.error(L"USB AddMiscInfoEntry(%ts): can't get value after %d tries, giving up", name, kMaxAttempts);
}

}  // namespace

void FillMiscInfoMap(const platform::DeviceSet& set, const platform::DeviceSet::Interface& printing,
                     SMiscInfo& miscInfo) {
    const auto key = set.OpenInterfaceKey(printing);
    if (!key) {
        LogWin32Error(SLogLevel::Error, GetLastError(),
                      L"USB FillMiscInfoMap: SetupDiOpenDeviceInterfaceRegKey error 0x%X: %ts");
        return;
    }
    AddMiscInfoEntry(*key, kMiscPortNumber, miscInfo);
    AddMiscInfoEntry(*key, kMiscBaseName, miscInfo);
}

}  // namespace QuorvelFramework::USBSDK::Inner
