// The contexts and operations of the hash containers.
#pragma once

#include "crypto/core/CoreResult.h"
#include "crypto/core/Md5.h"
#include "crypto/core/Sha1.h"
#include "crypto/core/Sha2.h"

namespace crypto {

// Gives each hash the same four operations with a CoreResult. The context can be used without
// Init, as it starts with a fresh Hash.
template <class Hash>
class HashContext {
public:
    // Drops whatever an unfinished hash has taken in.
    CoreResult Init() {
        m_hash = Hash();
        return KVRT_OK;
    }

    CoreResult Update(ByteView data) {
        m_hash.Update(data);
        return KVRT_OK;
    }

    CoreResult Final(MutableBytes digest) {
        // The room is checked before the hash is finished, so a digest buffer that is too small
        // leaves the state intact and Final can be called again with a larger one.
        const CoreResult room = CheckRoom(digest, Hash::kDigestSize);
        return room != KVRT_OK ? room : Deliver(m_hash.Final(), digest);
    }

    CoreResult Compute(ByteView data, MutableBytes digest) {
        // Replaces a hash in progress in this context. If Final then finds too little room, the
        // data stay absorbed and a later Final can still deliver the digest.
        m_hash = Hash().Update(data);
        return Final(digest);
    }

private:
    Hash m_hash;
};

// These are pointers to members, called on a context: (context.*KVRT_initMD5)().
constexpr auto KVRT_initMD5 = &HashContext<Md5>::Init;
constexpr auto KVRT_updateMD5 = &HashContext<Md5>::Update;
constexpr auto KVRT_finalMD5 = &HashContext<Md5>::Final;
constexpr auto KVRT_hashMD5 = &HashContext<Md5>::Compute;

constexpr auto KVRT_initSHA1 = &HashContext<Sha1>::Init;
constexpr auto KVRT_updateSHA1 = &HashContext<Sha1>::Update;
constexpr auto KVRT_finalSHA1 = &HashContext<Sha1>::Final;
constexpr auto KVRT_hashSHA1 = &HashContext<Sha1>::Compute;

constexpr auto KVRT_initSHA256 = &HashContext<Sha256>::Init;
constexpr auto KVRT_updateSHA256 = &HashContext<Sha256>::Update;
constexpr auto KVRT_finalSHA256 = &HashContext<Sha256>::Final;
constexpr auto KVRT_hashSHA256 = &HashContext<Sha256>::Compute;

constexpr auto KVRT_initSHA384 = &HashContext<Sha384>::Init;
constexpr auto KVRT_updateSHA384 = &HashContext<Sha384>::Update;
constexpr auto KVRT_finalSHA384 = &HashContext<Sha384>::Final;
constexpr auto KVRT_hashSHA384 = &HashContext<Sha384>::Compute;

constexpr auto KVRT_initSHA512 = &HashContext<Sha512>::Init;
constexpr auto KVRT_updateSHA512 = &HashContext<Sha512>::Update;
constexpr auto KVRT_finalSHA512 = &HashContext<Sha512>::Final;
constexpr auto KVRT_hashSHA512 = &HashContext<Sha512>::Compute;

}  // namespace crypto
