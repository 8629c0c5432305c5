// The door to the algorithm library: a container holds one algorithm's context and offers its operations in a fixed
// table of slots. The header of each algorithm describes the operations that fill them.
#pragma once

#include <functional>
#include <memory>

#include "crypto/core/Aes.h"
#include "crypto/core/CoreResult.h"
#include "crypto/core/Curves.h"
#include "crypto/core/Ids.h"

namespace crypto {

// One operation, bound to its container's context. Calling an empty slot gives KVRT_ERR_NULL.
template <class... Arguments>
class Slot {
public:
    void Fill(std::function<CoreResult(Arguments...)> operation) { m_operation = std::move(operation); }

    template <class Context, class Operation>
    void Fill(Context& context, Operation operation) {
        Fill([&context, operation](Arguments... arguments) { return std::invoke(operation, context, arguments...); });
    }

    explicit operator bool() const { return m_operation != nullptr; }
    CoreResult operator()(Arguments... arguments) const { return *this ? m_operation(arguments...) : KVRT_ERR_NULL; }

private:
    std::function<CoreResult(Arguments...)> m_operation;
};

struct CryptoCoreContainer {
    using In = ByteView;
    using Key = KeyView;
    using Out = SecureBytes&;

    AlgorithmId algorithm{};
    std::shared_ptr<void> context;

    Slot<AesBlockIn> seedRandom;
    Slot<std::size_t, MutableBytes> generateRandom;  // bit count, output

    Slot<> hashInit;
    Slot<In> hashUpdate;
    Slot<MutableBytes> hashFinal;
    Slot<In, MutableBytes> hashOneShot;

    Slot<Key> macInit;
    Slot<In> macUpdate;
    Slot<Out> macFinal;
    Slot<Key, In, Out> macOneShot;  // key, data, tag

    Slot<Out, Out> dhGenerateKeyPair;  // private scalar, public point
    Slot<In, In, Out> dhSharedSecret;  // own scalar, peer's point, secret

    Slot<ModeId, PaddingId, Key, IvView> cipherInit;    // ..., key, IV
    Slot<In, MutableBytes, std::size_t&> cipherUpdate;  // input, output, its length
    Slot<In, MutableBytes, std::size_t&> cipherFinal;
    Slot<MutableBytes, In, In> encryptBlock;  // output, input, key
    Slot<MutableBytes, In, In> decryptBlock;

    Slot<In, Out> rsaEncrypt;
    Slot<In, Out> rsaDecrypt;
    Slot<In, Out> sign;                // digest, signature
    Slot<In, In, CoreResult&> verify;  // digest, signature, verdict

    Slot<unsigned, Out, Out, Out> dsaGenerateParams;  // size index, p, q, g
    Slot<In, In, In> dsaSetParams;
    Slot<Out, Out> dsaGenerateKey;  // y, x
    Slot<In, In> dsaSetKey;

    Slot<RsaScheme, Out, Out, Out> rsaGenerateKey;      // ..., n, e, d
    Slot<RsaScheme, In, Out, Out> rsaGenerateKeyWithE;  // ..., e, n, d
    Slot<RsaScheme, In, In, In> rsaSetKey;              // ..., n, e, d

    Slot<std::uint16_t, const CurveParameters&> ecSetCurve;
    Slot<Out, Out, Out> ecGenerateKey;  // d, x, y
    Slot<In, In, In> ecSetKey;
};

using ContainerPtr = std::unique_ptr<CryptoCoreContainer>;

// Null for an id without an algorithm, and when memory runs out.
ContainerPtr create_CryptoCoreContainer(AlgorithmId algorithm);

inline void destroy_CryptoCoreContainer(ContainerPtr& container) {
    container.reset();
}

}  // namespace crypto
