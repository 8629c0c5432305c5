// The base classes of the device descriptions that discovery produces. They are plain values.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <utility>

#include "Cmn/Common/ISDevicePort.h"
#include "Cmn/Common/SSP.h"
#include "Cmn/Common/SString.h"

namespace QuorvelFramework::Common {

class ISDeviceInfo {
public:
    // Carried along with a description; nothing in this library interprets them.
    using Parameters = std::array<std::uint32_t, 8>;
    static constexpr Parameters kDefaultParameters{60000, 5000, 5000, 0, 60000, 1000, 2, 65536};

    virtual ~ISDeviceInfo() = default;

    // A byte channel to the device, or null where there is none. Its owner hands it back to `releaseDevicePort`.
    virtual SDevicePortPtr createDevicePort() const = 0;
    virtual void releaseDevicePort(ISDevicePort* port) const = 0;
    virtual std::unique_ptr<ISDeviceInfo> clone() const { return nullptr; }

    const Parameters& getParameters() const { return m_parameters; }

protected:
    ISDeviceInfo() = default;
    ISDeviceInfo(const ISDeviceInfo&) = default;
    ISDeviceInfo& operator=(const ISDeviceInfo&) = default;

private:
    Parameters m_parameters = kDefaultParameters;
};

// A device that has a USB identification.
class ISIdDeviceInfo : public ISDeviceInfo {
public:
    virtual const SString& getProduct() const { return m_product; }
    virtual void setProduct(const SString& product) { m_product = product; }
    virtual std::uint16_t getVendorId() const { return m_vendorId; }
    virtual void setVendorId(std::uint16_t vendorId) { m_vendorId = vendorId; }
    virtual std::uint16_t getProductId() const { return m_productId; }
    virtual void setProductId(std::uint16_t productId) { m_productId = productId; }

protected:
    ISIdDeviceInfo(std::uint16_t vendorId, std::uint16_t productId, SString product)
        : m_vendorId(vendorId), m_productId(productId), m_product(std::move(product)) {}

private:
    std::uint16_t m_vendorId;
    std::uint16_t m_productId;
    SString m_product;
};

}  // namespace QuorvelFramework::Common
