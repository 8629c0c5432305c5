// Any key-store file is taken or refused without a fault, and the keys that were taken survive another round.
#include <cstdlib>
#include <sstream>

#include "crypto/kmm/KeyStoreFile.h"

namespace {

// The file that the store writes after reading this one.
std::string Rewrite(const std::string& bytes, crypto::KMMResult& result) {
    const auto store = crypto::KMM_create();
    std::istringstream input(bytes);
    result = crypto::KMM_importFromFile(*store, input);
    std::ostringstream output;
    if (store->keys.Count() != 0 && crypto::KMM_exportToFile(*store, output) != crypto::KMM_OK) {
        std::abort();
    }
    return output.str();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    crypto::KMMResult result = crypto::KMM_OK;
    const std::string file = Rewrite(std::string(platform::AsText({data, size})), result);
    if (Rewrite(file, result) != file || result != crypto::KMM_OK) {
        std::abort();
    }
    return 0;
}
