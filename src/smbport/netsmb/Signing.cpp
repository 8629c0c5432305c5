/*
 * Signs requests and checks replies with an MD5 hash over the session's key and the message.
 * SessionSigning gives out a ticket per request, holding a copy of the key and a sequence number.
 * SignMessage() signs the request with that number, and smb_rq_verify() expects its replies to
 * carry the one after it.
 */
#include "smbport/netsmb/Signing.h"

#include "crypto/core/Md5.h"
#include "smbport/platform/Debug.h"

namespace smb {
namespace {

using Signature = std::array<uint8_t, kSignatureSize>;

constexpr Signature kPlaceholder = {'B', 'S', 'R', 'S', 'P', 'L', 'Y', ' '};
constexpr uint32_t kNumbersPerExchange = 2;

// Switch on to learn, of a reply that fails its check, whether a neighbouring sequence number would have passed.
constexpr bool kDiagnoseSequence = false;
constexpr uint32_t kDiagnosisReach = 4;

Signature Compute(const Mbuf& message, ByteView macKey, uint32_t sequence) {
    Signature signature = {};
    // The hash covers the sequence number, padded with zeros, in place of the signature field.
    // What the field holds is skipped, so the same code serves for signing and checking.
    platform::StoreLittleEndian(signature.data(), sequence);
    crypto::Md5 hash;
    hash.Update(macKey).Update(message.Data().first(kSignatureOffset)).Update(signature);
    hash.Update(message.Data().subspan(kSignatureOffset + kSignatureSize));
    for (const Mbuf* buffer = message.next.get(); buffer != nullptr; buffer = buffer->next.get()) {
        hash.Update(buffer->Data());
    }
    // Only the front of the digest fits the field.
    std::copy_n(hash.Final().begin(), signature.size(), signature.begin());
    return signature;
}

bool IsSignedWith(const Mbuf& message, ByteView macKey, uint32_t sequence) {
    return crypto::EqualBytes(Compute(message, macKey, sequence),
                              message.Data().subspan(kSignatureOffset, kSignatureSize));
}

}  // namespace

void SessionSigning::Start(Bytes macKey) {
    m_macKey = std::move(macKey);
    // The logon request counts as 0 and its reply as 1, so the next request gets 2 and expects 3.
    m_next = kNumbersPerExchange;
}

SigningTicket SessionSigning::TakeTicket(Command command) {
    // A session setup carries the placeholder even when a key exists, but still uses up its two
    // numbers.
    SigningTicket ticket = {command == Command::SessionSetupAndX ? Bytes() : m_macKey, m_next};
    m_next += kNumbersPerExchange;
    return ticket;
}

void SignMessage(const Mbuf& message, const SigningTicket& ticket) {
    const Signature signature = ticket.macKey.empty() ? kPlaceholder : Compute(message, ticket.macKey, ticket.sequence);
    std::ranges::copy(signature, message.data + kSignatureOffset);
}

Error smb_rq_verify(const Mbuf& reply, const SigningTicket& ticket) {
    const uint32_t expected = ticket.sequence + 1;
    if (ticket.macKey.empty() || IsSignedWith(reply, ticket.macKey, expected)) {
        return kOk;
    }
    if constexpr (kDiagnoseSequence) {
        // Compares with != because the range may wrap: for an expected 1 it runs from 4294967293
        // through 0 to 5.
        for (uint32_t tried = expected - kDiagnosisReach; tried != expected + kDiagnosisReach + 1; ++tried) {
            if (IsSignedWith(reply, ticket.macKey, tried)) {
                DebugPrint("!ERROR! %s: sr_rseqno=%d, but %d would have worked\n", "smb_rq_verify", expected, tried);
            }
        }
    }
    return kAuthentication;
}

}  // namespace smb
