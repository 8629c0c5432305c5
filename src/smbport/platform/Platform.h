// Start and stop of the platform and socket layers, which give the client the services of a kernel.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "smbport/platform/Error.h"

namespace smb {

Error smbp_init();
void smbp_cleanup();

// Whether the layer is started; when it is not, says so in the name of `caller`.
bool RequireInitialized(const char* caller);

// Fills the buffer from the system's secure source. On false the operation that needs the bytes must fail.
[[nodiscard]] bool smbp_read_random(std::span<uint8_t> buffer);

// Copies what fits with a terminating zero, and answers the length of the source.
size_t smbp_strlcpy(std::span<char> destination, std::string_view source);

}  // namespace smb
