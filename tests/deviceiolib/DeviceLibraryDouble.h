// While one of these lives, the process has a tqdevm.dll that records its calls and plays a printer's bulk pipes.
#pragma once

#include <deque>
#include <optional>
#include <string>

#include "deviceiolib/DeviceLibraryCalls.h"
#include "lab/Lab.h"
#include "platform/Module.h"

// Loads a copy of a library under the device library's name.
platform::Library LoadAsDeviceLibrary(const std::filesystem::path& file);

class DeviceLibraryDouble final : private DeviceLibraryCalls {
public:
    DeviceLibraryDouble();

    // Queues a reply header that announces the data's length, or another, and then the data.
    void Announce(size_t headerLength, const std::string& data, std::optional<uint32_t> length = std::nullopt);

    // One for each read, which fails when there is none.
    std::deque<std::string> replies;

    // Such as "acquire 128" and "read 10 in 5000".
    lab::Strings calls;

    // The call with this number in `calls` fails.
    std::optional<size_t> failingCall;
    DWORD mostWritten = MAXDWORD;

    bool portHeld = false;
    bool deviceOpen = false;

private:
    bool Note(const std::string& call);

    BOOL Open(DWORD platformCode, DWORD mode, WORD vendorId, WORD productId, const char* product) override;
    BOOL Close(DWORD platformCode) override;
    BOOL Read(BYTE* buffer, DWORD length, DWORD* count) override;
    BOOL Write(const BYTE* buffer, DWORD length, DWORD* count) override;
    void SetTimeout(DWORD timeoutMs) override { m_within = " in " + std::to_string(timeoutMs); }
    BOOL Acquire(DWORD lock) override;
    BOOL Release(DWORD lock) override;

    platform::Library m_module;
    std::string m_within;
};
