// Finds out whether a printer guards its colour profile with a login, and logs in. Both are one empty POST to its web
// server; nothing is downloaded, and the password is neither logged nor stored.
#pragma once

#include <stop_token>
#include <string>
#include <string_view>

#include "devicelist/Options.h"
#include "platform/Bytes.h"

namespace devicelist {

// Whether the command set of an IEEE 1284 identifier says that the device has an extended identifier.
bool HasExtCommand(std::wstring_view deviceId);

std::string Base64Encode(platform::ByteView bytes);

// Empty for a device that has none or does not answer, and for a network device at a USB port name.
std::wstring ReadDeviceExtId(const search::PrinterInfo& device, const Options& options, std::stop_token stop = {});

// The web page of one printer that asks for the login. A USB printer has none, and needs no login.
class LoginProbe {
public:
    // Asks the device which page it has. Once `stop` is requested it looks as if it did not answer.
    LoginProbe(const search::PrinterInfo& device, const Options& options, std::stop_token stop = {});

    // Only an answer of 401 asks for one; silence does not.
    bool IsDeviceLoginRequired() const;
    // Any answer but 401 accepts it; silence does not.
    bool DeviceLogin(const std::wstring& userId, const std::wstring& password) const;

private:
    std::wstring m_host;
    bool m_onUsb;
    const wchar_t* m_path;
    std::stop_token m_stop;
};

// Whether the device may be chosen: always in the modes without logins, else when it accepts that of the options.
bool CheckDeviceLogin(const search::PrinterInfo& device, const Options& options, std::stop_token stop = {});

}  // namespace devicelist
