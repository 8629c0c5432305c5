// Diagnostic runs of the key store. They report on standard output; the library itself never calls them.
#pragma once

namespace crypto {

// Prints "Stage n OK" or "Serialization error" for each of three stages.
void KMM_selfTest();

// Prints "Key test result 1" (or 0) for each of the six vectors of RFC 3394.
void KMM_testKeyWrap();

// These print "Serialization error" for each mismatch and are silent otherwise.
void KMM_testCodecs();
void KMM_testStoredForms();
void KMM_testShares();

}  // namespace crypto
