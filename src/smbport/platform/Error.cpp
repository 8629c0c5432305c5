#include "smbport/platform/Error.h"

#include <algorithm>
#include <array>

#include "smbport/platform/Debug.h"
#include "smbport/platform/System.h"

namespace smb {
namespace {

constexpr int kNativeOutOfMemory = 8;
constexpr int kSocketsNotStarted = 10093;

// Windows Sockets took these numbers from BSD and added a base.
constexpr std::array kSingleSocketCodes = {10004, 10009, 10013, 10014, 10022, 10024};
constexpr int kFirstSocketCode = 10035;
constexpr int kLastSocketCode = 10071;

}  // namespace

Error smbp_native_to_errno(int code) {
    if (code == 0) {
        return kOk;
    }
    if (code == kNativeOutOfMemory) {
        return kNoMemory;
    }
    if (code == kSocketsNotStarted) {
        return kNoDevice;
    }
    if ((code >= kFirstSocketCode && code <= kLastSocketCode) ||
        std::ranges::find(kSingleSocketCodes, code) != kSingleSocketCodes.end()) {
        return static_cast<Error>(code - os::kSocketCodeBase);
    }
    DebugPrint("Unknown native error %d\n", code);
    return kInvalid;
}

Error smbp_last_socket_errno() {
    return smbp_native_to_errno(os::LastSocketCode());
}

}  // namespace smb
