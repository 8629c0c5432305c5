// The result codes of the key store (KMM).
#pragma once

namespace crypto {

enum KMMResult : int {
    KMM_OK = 0,
    KMM_ERR_FAILED = 1,
    KMM_ERR_MEMORY = 2,
    KMM_ERR_NULL = 3,
    KMM_ERR_DUPLICATE_ID = 4,
    KMM_ERR_UNKNOWN_ID = 5,
    KMM_ERR_SHARE_MISMATCH = 6,
    KMM_ERR_WRONG_TYPE = 7,
    KMM_ERR_DAMAGED = 8,
    KMM_ERR_FILE = 9,
};

}  // namespace crypto
