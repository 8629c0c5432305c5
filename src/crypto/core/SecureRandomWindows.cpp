// Declares rand_s, the C runtime's door to the system generator. It needs no key container.
#define _CRT_RAND_S  // NOLINT(bugprone-reserved-identifier)

#include "crypto/core/SecureRandom.h"

#include <cstdlib>
#include <system_error>

namespace crypto {

void FillSecureRandom(MutableBytes output) {
    unsigned word = 0;
    for (std::size_t i = 0; i < output.size(); ++i) {
        if (i % sizeof(word) == 0) {
            if (const int error = rand_s(&word); error != 0) {
                throw std::system_error(error, std::generic_category(), "rand_s");
            }
        }
        output[i] = static_cast<std::uint8_t>(word);
        word >>= 8;
    }
}

}  // namespace crypto
