#include "crypto/cral/HashAdapters.h"

#include "crypto/core/Md5.h"
#include "crypto/core/Sha1.h"

namespace crypto {
namespace {

CrALResult Init(CrALContainerHolder& holder, AlgorithmId algorithm, const char* failureMessage) {
    const CrALResult result = holder.Create(algorithm);
    return result != CRAL_OK ? result : CheckSlot(holder.Slots().hashInit(), failureMessage);
}

CrALResult Final(CrALContainerHolder& holder, SecureBytes& digest, std::size_t size, const char* failureMessage) {
    digest.resize(size);
    const CrALResult result = CheckSlot(holder.Slots().hashFinal(digest), failureMessage);
    if (result == CRAL_OK) {
        destroy_CryptoCoreContainer(holder.container);
    }
    return result;
}

}  // namespace

CrALResult CryptoCore_MD5_Init(CrALContainerHolder& holder) {
    return Init(holder, AlgorithmId::Md5, "CRYPTO CORE MD5 Init fail!! check error code[%d]\n");
}

CrALResult CryptoCore_MD5_Update(CrALContainerHolder& holder, ByteView data) {
    return CheckSlot(holder.Slots().hashUpdate(data), "CRYPTO CORE MD5 Update fail!! check error code[%d]\n");
}

CrALResult CryptoCore_MD5_Final(CrALContainerHolder& holder, SecureBytes& digest) {
    return Final(holder, digest, Md5::kDigestSize, "CRYPTO CORE MD5 Final fail!! check error code[%d]\n");
}

CrALResult CryptoCore_SHA1_Init(CrALContainerHolder& holder) {
    return Init(holder, AlgorithmId::Sha1, "CRYPTO CORE SHA1 Init fail!! check error code[%d]\n");
}

CrALResult CryptoCore_SHA1_Update(CrALContainerHolder& holder, ByteView data) {
    return CheckSlot(holder.Slots().hashUpdate(data), "CRYPTO CORE SHA1 Update fail!! check error code[%d]\n");
}

CrALResult CryptoCore_SHA1_Final(CrALContainerHolder& holder, SecureBytes& digest) {
    return Final(holder, digest, Sha1::kDigestSize, "CRYPTO CORE SHA1 Final fail!! check error code[%d]\n");
}

}  // namespace crypto
