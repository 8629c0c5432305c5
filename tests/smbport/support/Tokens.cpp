#include "smbport/support/Tokens.h"

namespace smbtest {
namespace {

Bytes Der(uint8_t tag, std::initializer_list<ByteView> parts) {
    const Bytes content = Join(parts);
    const auto high = static_cast<uint8_t>(content.size() >> 8);
    const auto low = static_cast<uint8_t>(content.size());
    return Join({content.size() < 0x80 ? Bytes{tag, low} : Bytes{tag, 0x82, high, low}, content});
}

}  // namespace

Bytes ChallengeMessage(ByteView targetInfo) {
    return Join({Hex("4e544c4d5353500002000000"), Words({6, 6, 48, 0, 0x8205, 0xA089}), kChallenge, Bytes(8),
                 Words({targetInfo.size(), targetInfo.size(), 54, 0, 'L', 'A', 'B'}), targetInfo});
}

Bytes ChallengeToken(ByteView message) {
    const Bytes incompleteWithNtlmssp = Hex("a0030a0101a10c060a2b06010401823702020a");
    return Der(0xA1, {Der(0x30, {incompleteWithNtlmssp, Der(0xA2, {Der(0x04, {message})})})});
}

Bytes KerberosHints(std::string_view name) {
    const Bytes mechanisms = Der(0xA0, {Der(0x30, {Hex("06092a864886f712010202060a2b06010401823702020a")})});
    const Bytes hint = Der(0xA3, {Der(0x30, {Der(0xA0, {Der(0x1B, {platform::AsBytes(name)})})})});
    return Der(0x60, {Hex("06062b0601050502"), Der(0xA0, {Der(0x30, {mechanisms, hint})})});
}

}  // namespace smbtest
