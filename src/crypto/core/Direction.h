// The direction of a cipher operation.
#pragma once

namespace crypto {

enum class Direction { Encrypt = 1, Decrypt = 2 };

}  // namespace crypto
