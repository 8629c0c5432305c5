// The interface that turns bytes into an encoded form and back. The base class refuses both.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "Cmn/Common/SNoncopyable.h"

namespace QuorvelFramework {

class SCryptoProvider : SNoncopyable {
public:
    virtual ~SCryptoProvider() = default;

    bool isInitialized() const { return m_initialized; }

    // `out` is changed only on success.
    virtual bool encodeData(std::span<const std::uint8_t> /*in*/, std::vector<std::uint8_t>& /*out*/) { return false; }
    virtual bool decodeData(std::span<const std::uint8_t> /*in*/, std::vector<std::uint8_t>& /*out*/) { return false; }

protected:
    void setInitialized() { m_initialized = true; }

private:
    bool m_initialized = false;
};

}  // namespace QuorvelFramework
