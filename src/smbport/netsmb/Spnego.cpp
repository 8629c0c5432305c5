/*
 * Reads and writes the DER tokens that wrap authentication messages. Reading goes through
 * DerReader: Take() steps over one element and returns a reader for its content, so chained calls
 * go deeper while repeated calls on one reader move along its siblings. Writing works from the
 * inside out, because an element's header needs the length of its content. Readers view the token
 * and copy nothing, so the token has to outlive them.
 */
#include "smbport/netsmb/Spnego.h"

#include <algorithm>

namespace smb {
namespace {

constexpr uint8_t kTagOctetString = 0x04;
constexpr uint8_t kTagOid = 0x06;
constexpr uint8_t kTagEnumerated = 0x0A;
constexpr uint8_t kTagSequence = 0x30;
constexpr uint8_t kTagApplication = 0x60;
constexpr uint8_t kTagField0 = 0xA0;
constexpr uint8_t kTagField1 = 0xA1;
constexpr uint8_t kTagField2 = 0xA2;
constexpr uint8_t kTagField3 = 0xA3;
constexpr uint8_t kStringTags[] = {4, 12, 18, 19, 20, 21, 22, 25, 26, 27, 28, 29, 30};

constexpr uint8_t kLongLength = 0x80;
// Keeps a decoded length within 32 bits.
constexpr size_t kMaxLengthBytes = 4;

constexpr uint8_t kSpnegoOid[] = {0x2B, 0x06, 0x01, 0x05, 0x05, 0x02};
constexpr uint8_t kKerberosOid[] = {0x2A, 0x86, 0x48, 0x86, 0xF7, 0x12, 0x01, 0x02, 0x02};
constexpr uint8_t kLegacyKerberosOid[] = {0x2A, 0x86, 0x48, 0x82, 0xF7, 0x12, 0x01, 0x02, 0x02};
constexpr uint8_t kNtlmsspOid[] = {0x2B, 0x06, 0x01, 0x04, 0x01, 0x82, 0x37, 0x02, 0x02, 0x0A};

// A run of DER elements. Taking one that is not there gives a reader that is false and empty, so paths can be chained.
class DerReader {
public:
    DerReader() = default;
    explicit DerReader(ByteView content) : m_rest(content), m_valid(true) {}

    explicit operator bool() const { return m_valid; }
    ByteView Content() const { return m_rest; }
    bool Equals(ByteView content) const { return std::ranges::equal(m_rest, content); }

    // Moves on only when the next element has this tag and is whole.
    DerReader Take(uint8_t tag) {
        // A failed Take() leaves the reader where it was, so an absent optional field can be tried
        // for and passed over.
        if (m_rest.size() < 2 || m_rest[0] != tag) {
            return {};
        }
        size_t length = m_rest[1];
        ByteView body = m_rest.subspan(2);
        // In the long form the low bits count the length bytes that follow. 0x82 0x01 0x2C has two
        // of them and gives 1 << 8 | 0x2C = 300.
        if (length >= kLongLength) {
            const size_t lengthBytes = length - kLongLength;
            if (lengthBytes > std::min(kMaxLengthBytes, body.size())) {
                return {};
            }
            length = 0;
            for (const uint8_t byte : body.first(lengthBytes)) {
                length = length << 8 | byte;
            }
            body = body.subspan(lengthBytes);
        }
        // The length comes from the peer and may claim more than has arrived.
        if (length > body.size()) {
            return {};
        }
        m_rest = body.subspan(length);
        return DerReader(body.first(length));
    }

private:
    ByteView m_rest;
    bool m_valid = false;
};

Bytes Element(uint8_t tag, ByteView first, ByteView second = {}) {
    const size_t length = first.size() + second.size();
    Bytes lengthBytes;
    // Big-endian, without leading zeros. A length of 300 gives 01 2C and the header byte 0x82; 128
    // gives 80 and 0x81. Below 128 the header byte is the length itself and these bytes are left
    // out.
    for (size_t rest = length; rest > 0; rest >>= 8) {
        lengthBytes.insert(lengthBytes.begin(), static_cast<uint8_t>(rest));
    }
    Bytes element = {tag, static_cast<uint8_t>(length < kLongLength ? length : kLongLength + lengthBytes.size())};
    for (const ByteView part : {length < kLongLength ? ByteView() : ByteView(lengthBytes), first, second}) {
        std::ranges::copy(part, std::back_inserter(element));
    }
    return element;
}

Bytes MessageField(ByteView message) {
    return Element(kTagField2, Element(kTagOctetString, message));
}

std::string ReadHintName(DerReader hint) {
    // The name may sit in field 0 of a sequence or stand there directly. Without a sequence, the
    // hint is still unread and is tried as a string below.
    if (DerReader sequence = hint.Take(kTagSequence)) {
        hint = sequence.Take(kTagField0);
    }
    for (const uint8_t tag : kStringTags) {
        if (const DerReader text = hint.Take(tag)) {
            return std::string(platform::AsText(text.Content()));
        }
    }
    return {};
}

// Servers name their machine account, as in "host$@REALM".
std::string ToServicePrincipal(std::string name) {
    // "host$@REALM" has its @ at 5 and the $ at 4, so it becomes "host@REALM" and then
    // "cifs/host@REALM". A name that already has a service is not prefixed, and an empty one stays
    // empty.
    if (const size_t at = name.find('@'); at != std::string::npos && at > 0 && name[at - 1] == '$') {
        name.erase(at - 1, 1);
    }
    return name.empty() || name.find('/') != std::string::npos ? name : "cifs/" + name;
}

}  // namespace

NegotiateHints smb_asn1_blob2principal(ByteView token) {
    NegotiateHints hints;
    DerReader application = DerReader(token).Take(kTagApplication);
    // Also moves past the OID, so that field 0 is next.
    if (!application.Take(kTagOid).Equals(kSpnegoOid)) {
        return hints;
    }
    DerReader fields = application.Take(kTagField0).Take(kTagSequence);
    DerReader mechanisms = fields.Take(kTagField0).Take(kTagSequence);
    // Ends at the first element that is not an OID, or at the end of the list.
    while (const DerReader oid = mechanisms.Take(kTagOid)) {
        hints.offersKerberos |= oid.Equals(kKerberosOid) || oid.Equals(kLegacyKerberosOid);
        hints.offersNtlmssp |= oid.Equals(kNtlmsspOid);
    }
    if (hints.offersKerberos) {
        // Steps over this field if it is there; otherwise field 3 would not be next.
        fields.Take(kTagField2);
        hints.principal = ToServicePrincipal(ReadHintName(fields.Take(kTagField3)));
    }
    return hints;
}

// NTLMSSP is the only mechanism offered, so the message can go along at once.
Bytes WrapInitialToken(ByteView message) {
    const Bytes mechanisms = Element(kTagField0, Element(kTagSequence, Element(kTagOid, kNtlmsspOid)));
    const Bytes fields = Element(kTagSequence, mechanisms, MessageField(message));
    return Element(kTagApplication, Element(kTagOid, kSpnegoOid), Element(kTagField0, fields));
}

Bytes WrapResponseToken(ByteView message) {
    return Element(kTagField1, Element(kTagSequence, MessageField(message)));
}

std::optional<ServerToken> UnwrapServerToken(ByteView token) {
    DerReader fields = DerReader(token).Take(kTagField1).Take(kTagSequence);
    // A missing field gives empty content, which fails the size check just like a state of the
    // wrong length.
    const ByteView state = fields.Take(kTagField0).Take(kTagEnumerated).Content();
    if (state.size() != 1) {
        return std::nullopt;
    }
    ServerToken unwrapped;
    unwrapped.negotiationState = state[0];
    // The fields are taken in order: the mechanism has to be read before the message behind it can
    // be reached.
    if (fields.Take(kTagField1).Take(kTagOid).Equals(kNtlmsspOid)) {
        if (const DerReader message = fields.Take(kTagField2).Take(kTagOctetString)) {
            unwrapped.message = message.Content();
        }
    }
    return unwrapped;
}

}  // namespace smb
