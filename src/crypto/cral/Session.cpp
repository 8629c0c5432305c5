#include "crypto/cral/Session.h"

#include <atomic>
#include <map>
#include <mutex>

#include "crypto/core/RandomGenerator.h"
#include "crypto/cral/KeyStoreBridge.h"

namespace crypto {
namespace {

constexpr std::size_t kMostSessions = 101;

std::atomic<bool> g_initialized = false;

struct Layer {
    // Static objects of other modules may outlive this one and still call in.
    ~Layer() { g_initialized = false; }

    std::mutex lock;  // guards what follows
    SessionHandle nextHandle = 1;
    std::map<SessionHandle, CrALSession> sessions;
    RandomState randomState{};
};

// Built on first use, so that the static initialisers of other modules may call in.
Layer& TheLayer() {
    static Layer layer;
    return layer;
}

template <class Action>
CrALResult WithLayerLocked(const Action& action) noexcept {
    if (!IsInitialized()) {
        return CRAL_NOT_INITIALIZED;
    }
    return Guarded([&action] {
        const std::lock_guard guard(TheLayer().lock);
        return action(TheLayer());
    });
}

}  // namespace

bool IsInitialized() {
    return g_initialized;
}

CrALSession* FindSession(SessionHandle handle) {
    if (!IsInitialized()) {
        return nullptr;
    }
    Layer& layer = TheLayer();
    const std::lock_guard guard(layer.lock);
    const auto found = layer.sessions.find(handle);
    return found != layer.sessions.end() ? &found->second : nullptr;
}

CrALResult C_Initialize() {
    if (IsInitialized()) {
        return CRAL_ALREADY_INITIALIZED;
    }
    return Guarded([] {
        open_key_store();
        TheLayer().nextHandle = 1;
        g_initialized = true;
        return CRAL_OK;
    });
}

CrALResult C_Finalize() {
    return WithLayerLocked([](Layer& layer) {
        g_initialized = false;
        layer.sessions.clear();
        close_key_store();
        return CRAL_OK;
    });
}

CrALResult C_OpenSession(SessionHandle& handle) {
    const CrALResult result = WithLayerLocked([&handle](Layer& layer) {
        if (layer.sessions.size() >= kMostSessions) {
            return CRAL_TOO_MANY_SESSIONS;
        }
        layer.sessions[layer.nextHandle].handle = layer.nextHandle;
        handle = layer.nextHandle++;
        return CRAL_OK;
    });
    // This call has its own code for running out of memory.
    return result == CRAL_FUNCTION_FAILED ? CRAL_SESSION_HANDLE_INVALID : result;
}

CrALResult C_CloseSession(SessionHandle handle) {
    return WithLayerLocked([handle](Layer& layer) {
        return handle == 0 || layer.sessions.erase(handle) != 0 ? CRAL_OK : CRAL_SESSION_HANDLE_INVALID;
    });
}

CrALResult C_CloseAllSessions() {
    return WithLayerLocked([](Layer& layer) {
        layer.sessions.clear();
        return CRAL_OK;
    });
}

CrALResult C_ChangeEncryptType(SessionHandle handle, std::int32_t type) {
    return WithSession(handle, [type](CrALSession& session) {
        if (type < kEncryptTypeSymmetric || type > kEncryptTypeLast) {
            return CRAL_INVALID_PARAMETER;
        }
        session.encryptType = type;
        return CRAL_OK;
    });
}

CrALResult C_ChangeCryptoMapping(SessionHandle handle, std::uint32_t kind, std::uint32_t algorithm, std::uint32_t mode,
                                 std::uint32_t scheme, std::uint32_t keyCode, std::uint32_t engine) {
    const CrALResult check = check_crypto_mapping(kind, algorithm, mode, scheme, keyCode, engine);
    return WithSession(handle, check, [&](CrALSession& session) {
        session.words[kind] = algorithm + mode + scheme + keyCode + engine;
        return CRAL_OK;
    });
}

CrALResult C_SeedRandom(ByteView seed) {
    return WithLayerLocked([seed](Layer& layer) {
        if (seed.empty()) {
            return CRAL_INVALID_PARAMETER;
        }
        if (seed.size() > layer.randomState.size()) {
            return CRAL_FUNCTION_FAILED;
        }
        layer.randomState = {};
        CopyBytes(layer.randomState, seed);
        return CRAL_OK;
    });
}

CrALResult C_GenerateRandom(MutableBytes output) {
    return WithLayerLocked([output](Layer& layer) {
        if (output.empty()) {
            return CRAL_INVALID_PARAMETER;
        }
        // The generator counts in bits, which must not overflow.
        const bool generated = output.size() < SIZE_MAX / 8 &&
                               KVRT_generateX931Random(layer.randomState, 8 * output.size(), output) == KVRT_OK;
        return generated ? CRAL_OK : CRAL_FUNCTION_FAILED;
    });
}

}  // namespace crypto
