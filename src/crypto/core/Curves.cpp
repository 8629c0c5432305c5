/*
 * Keeps the domain parameters of two elliptic curves as byte arrays built at compile time and
 * finds them by numeric id. The rows hold views of the arrays, not copies, which works because the
 * arrays have static storage; a pointer from the lookup stays valid for the whole run.
 */
#include "crypto/core/Curves.h"

#include "crypto/core/Table.h"

namespace crypto {
namespace {

// FIPS 186-4, D.1.2.1.
namespace p192 {
constexpr auto kP = HexBytes("FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFEFFFFFFFFFFFFFFFF");
constexpr auto kA = HexBytes("FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFEFFFFFFFFFFFFFFFC");
constexpr auto kB = HexBytes("64210519E59C80E70FA7E9AB72243049FEB8DEECC146B9B1");
constexpr auto kGx = HexBytes("188DA80EB03090F67CBF20EB43A18800F4FF0AFD82FF1012");
constexpr auto kGy = HexBytes("07192B95FFC8DA78631011ED6B24CDD573F977A11E794811");
constexpr auto kN = HexBytes("FFFFFFFFFFFFFFFFFFFFFFFF99DEF836146BC9B1B4D22831");
}  // namespace p192

// SEC 2, version 1.0, 2.4.2. The order has 161 bits.
namespace secp160r1 {
constexpr auto kP = HexBytes("FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF7FFFFFFF");
constexpr auto kA = HexBytes("FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF7FFFFFFC");
constexpr auto kB = HexBytes("1C97BEFC54BD7A8B65ACF89F81D4D4ADC565FA45");
constexpr auto kGx = HexBytes("4A96B5688EF573284664698968C38BB913CBFC82");
constexpr auto kGy = HexBytes("23A628553168947D59DCC912042351377AC5FB32");
// This is 21 bytes long, a leading 01 and twenty more, so a scalar of 20 bytes is below it
// whatever its value.
constexpr auto kN = HexBytes("0100000000000000000001F4C8F927AED3CA752257");
}  // namespace secp160r1

struct NamedCurve {
    std::uint32_t id;
    CurveParameters parameters;
};

// The six views fill CurveParameters by position, so their order must match its fields; two
// swapped entries would still compile.
constexpr NamedCurve kCurves[] = {
    {kCurveP192, {p192::kP, p192::kA, p192::kB, p192::kGx, p192::kGy, p192::kN}},
    {kCurveSecp160r1, {secp160r1::kP, secp160r1::kA, secp160r1::kB, secp160r1::kGx, secp160r1::kGy, secp160r1::kN}},
};

}  // namespace

const CurveParameters* FindCurve(std::uint32_t curveId) {
    const NamedCurve* curve = FindRow(kCurves, &NamedCurve::id, curveId);
    return curve != nullptr ? &curve->parameters : nullptr;
}

}  // namespace crypto
