/*
 * Fills the buffer through getentropy and throws at the first failure.
 */
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "crypto/core/SecureRandom.h"

namespace crypto {

void FillSecureRandom(MutableBytes output) {
    // getentropy refuses larger requests, so 600 bytes are fetched as 256, 256 and 88.
    constexpr std::size_t kLargestRequest = 256;
    while (!output.empty()) {
        const std::size_t size = std::min(output.size(), kLargestRequest);
        if (getentropy(output.data(), size) != 0) {
            throw std::system_error(errno, std::generic_category(), "getentropy");
        }
        output = output.subspan(size);
    }
}

}  // namespace crypto
