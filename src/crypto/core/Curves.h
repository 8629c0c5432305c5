// The table of named elliptic curves: y^2 = x^3 + ax + b over GF(p), with a base point of order n.
#pragma once

#include "crypto/core/Bytes.h"

namespace crypto {

constexpr std::uint32_t kNoCurve = 0;
constexpr std::uint32_t kCurveP192 = 409;
constexpr std::uint32_t kCurveSecp160r1 = 709;

// Scalars and coordinates cross the containers' interface in this size, so only secp160r1 serves them.
constexpr std::size_t kECNumberSize = 20;

struct CurveParameters {
    ByteView p;
    ByteView a;
    ByteView b;
    ByteView gx;
    ByteView gy;
    ByteView n;
};

// Null for an id that the table lacks.
const CurveParameters* FindCurve(std::uint32_t curveId);

}  // namespace crypto
