#include "smbport/platform/Platform.h"

#include <atomic>
#include <stdexcept>

#include "crypto/core/SecureRandom.h"
#include "platform/ScopeExit.h"
#include "smbport/platform/Debug.h"
#include "smbport/platform/Sleep.h"
#include "smbport/platform/Socket.h"
#include "smbport/platform/System.h"

namespace smb {
namespace {

std::atomic<bool> initialized = false;

}  // namespace

Error smbp_init() {
    const PlatformLock lock;
    // Set first: the socket layer starts a thread, which asks for it.
    if (initialized.exchange(true)) {
        return kOk;
    }
    platform::ScopeExit undo([] {
        DestroySleepQueue();
        initialized = false;
    });
    if (const Error error = CreateSleepQueue()) {
        return error;
    }
    if (const Error error = smbp_sock_init()) {
        return error;
    }
    if (!os::StartSockets()) {
        smbp_sock_cleanup();
        return kNoMemory;
    }
    undo.Dismiss();
    return kOk;
}

void smbp_cleanup() {
    const PlatformLock lock;
    if (!initialized) {
        return;
    }
    os::StopSockets();
    smbp_sock_cleanup();
    DestroySleepQueue();
    initialized = false;
}

bool RequireInitialized(const char* caller) {
    if (!initialized) {
        DebugPrint("%s: smbp not initialized!\n", caller);
        return false;
    }
    return true;
}

bool smbp_read_random(std::span<uint8_t> buffer) {
    try {
        crypto::FillSecureRandom(buffer);
        return true;
    } catch (const std::runtime_error&) {
        DebugPrint("smbp_read_random: can't generate randomness\n");
        return false;
    }
}

size_t smbp_strlcpy(std::span<char> destination, std::string_view source) {
    if (!destination.empty()) {
        destination[source.copy(destination.data(), destination.size() - 1)] = '\0';
    }
    return source.size();
}

}  // namespace smb
