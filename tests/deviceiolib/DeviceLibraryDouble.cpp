#include "deviceiolib/DeviceLibraryDouble.h"

#include <algorithm>
#include <stdexcept>

#include "platform/Bytes.h"

using std::to_string;

platform::Library LoadAsDeviceLibrary(const std::filesystem::path& file) {
    const std::filesystem::path copy = lab::NewFolder() / "tqdevm.dll";
    platform::Library library(CopyFileW(file.c_str(), copy.c_str(), TRUE) ? LoadLibraryW(copy.c_str()) : nullptr);
    if (!library) {
        throw std::runtime_error("can't load " + file.string());
    }
    return library;
}

DeviceLibraryDouble::DeviceLibraryDouble()
    : m_module(LoadAsDeviceLibrary(platform::ModulePath(nullptr).replace_filename("device_library_module.dll"))) {
    platform::FindExport<void(__stdcall*)(DeviceLibraryCalls*)>(m_module.Get(), "HandCallsTo")(this);
}

void DeviceLibraryDouble::Announce(size_t headerLength, const std::string& data, std::optional<uint32_t> length) {
    platform::Bytes header(headerLength, 0xEE);
    // The length fills the header's last four bytes, so a header of 10 has it at offset 6. A
    // header must have at least four.
    platform::StoreBigEndian<uint32_t>(&header[headerLength - sizeof(uint32_t)], length.value_or(data.size()));
    replies.emplace_back(platform::AsText(header));
    replies.push_back(data);
}

bool DeviceLibraryDouble::Note(const std::string& call) {
    calls.push_back(call);
    // The call is already recorded, so its own number is size() - 1, and 0 fails the first. An
    // empty failingCall equals no number.
    return failingCall != calls.size() - 1;
}

BOOL DeviceLibraryDouble::Open(DWORD platformCode, DWORD mode, WORD vendorId, WORD productId, const char* product) {
    deviceOpen = Note("open " + to_string(platformCode) + " " + to_string(mode) + " " + to_string(vendorId) + " " +
                      to_string(productId) + " " + (product != nullptr ? product : "(null)"));
    return deviceOpen;
}

BOOL DeviceLibraryDouble::Close(DWORD platformCode) {
    deviceOpen = !Note("close " + to_string(platformCode));
    return !deviceOpen;
}

BOOL DeviceLibraryDouble::Read(BYTE* buffer, DWORD length, DWORD* count) {
    // Recorded before the queue is looked at, so a read without a reply shows up too. A call made
    // to fail leaves its reply queued.
    if (!Note("read " + to_string(length) + m_within) || replies.empty()) {
        return FALSE;
    }
    // The count is the whole reply's, also when less was asked for.
    *count = replies.front().size();
    // A read of 10 from a reply of 14 copies 10, reports 14 and drops the other four.
    std::copy_n(replies.front().begin(), std::min(length, *count), buffer);
    replies.pop_front();
    return TRUE;
}

BOOL DeviceLibraryDouble::Write(const BYTE* buffer, DWORD length, DWORD* count) {
    constexpr std::string_view kDigits = "0123456789ABCDEF";
    std::string call = "write ";
    for (const BYTE byte : std::span(buffer, length)) {
        call += {kDigits[byte / kDigits.size()], kDigits[byte % kDigits.size()]};
    }
    *count = std::min(length, mostWritten);
    return Note(call + m_within);
}

BOOL DeviceLibraryDouble::Acquire(DWORD lock) {
    portHeld = Note("acquire " + to_string(lock));
    return portHeld;
}

BOOL DeviceLibraryDouble::Release(DWORD lock) {
    portHeld = !Note("release " + to_string(lock));
    return !portHeld;
}
