/*
 * Turns a host text into endpoints. A literal address is answered at once, while any other text
 * goes through ResolveInternal to getaddrinfo, whose linked list ReduceAnswers boils down to
 * sorted, distinct endpoints. The single-answer calls, resolveFirst and
 * SIPAddress::FromStringOrHost, build on SResolver::resolve and take the front of its results.
 */
#include "Cmn/NetSDK/SResolver.h"

#include <map>

#include "Cmn/Common/SLogger.h"
#include "Cmn/Common/TextConversion.h"

namespace QuorvelFramework::NetSDK {
namespace {

addrinfo HintsFor(const SResolveQuery& query) {
    addrinfo hints{};
    if (query.numericHost && !query.host.empty()) {
        hints.ai_flags |= AI_NUMERICHOST;
    }
    if (query.numericService && !query.service.empty()) {
        hints.ai_flags |= AI_NUMERICSERV;
    }
    hints.ai_family = query.family ? ToWinSockFamily(*query.family) : AF_UNSPEC;
    // For Any both fields stay zero, which lets the system answer with several kinds for one
    // address; ReduceAnswers merges those.
    if (query.protocolKind == SProtocolKind::TCP) {
        hints.ai_socktype = SOCK_STREAM;
        hints.ai_protocol = IPPROTO_TCP;
    } else if (query.protocolKind == SProtocolKind::UDP) {
        hints.ai_socktype = SOCK_DGRAM;
        hints.ai_protocol = IPPROTO_UDP;
    }
    return hints;
}

// A name that isn't found is an AddressError. Errors without a case of their own, such as the
// temporary WSATRY_AGAIN, end as Unknown.
SNetResult TranslateResolverError(int error) {
    switch (error) {
        case WSAEINVAL:
            return SNetResult::Misuse;
        case WSAESOCKTNOSUPPORT:
        case WSAEAFNOSUPPORT:
            return SNetResult::NotSupported;
        case WSATYPE_NOT_FOUND:
        case WSAHOST_NOT_FOUND:
            return SNetResult::AddressError;
        default:
            return SNetResult::Unknown;
    }
}

// No value means a protocol that has no kind here, and ReduceAnswers drops such an answer.
std::optional<SProtocolKind> KindOf(int protocol) {
    switch (protocol) {
        case 0:
            return SProtocolKind::Any;
        case IPPROTO_TCP:
            return SProtocolKind::TCP;
        case IPPROTO_UDP:
            return SProtocolKind::UDP;
        default:
            return std::nullopt;
    }
}

}  // namespace

SNetResult ResolveInternal(const SResolveQuery& query, SAddressList& answers) {
    if (query.host.empty() && query.service.empty()) {
        kNetLog.trace(L"[ERROR] NET ResolveInternal: either host_name or service_name must be specified");
        return SNetResult::Misuse;
    }
    const addrinfo hints = HintsFor(query);
    // These strings own the converted text and must outlive the call, which gets bare pointers
    // into them. Where a conversion returns false, null is passed instead.
    std::string host;
    std::string service;
    SAddressList found;
    const int error =
        getaddrinfo(WideToMultiByte(host, query.host) ? host.c_str() : nullptr,
                    WideToMultiByte(service, query.service) ? service.c_str() : nullptr, &hints, found.Put());
    // Sets the thread's last error to this outcome, zero included, so that no older error lingers
    // after a success.
    WSASetLastError(error);
    if (error != 0) {
        kNetLog.trace(L"[ERROR] NET ResolveInternal: getaddrinfo error: %d", error);
        return TranslateResolverError(error);
    }
    answers = std::move(found);
    return SNetResult::Success;
}

std::vector<SResolveResult> ReduceAnswers(const addrinfo* answers, SProtocolKind wanted) {
    // The map both removes duplicates and gives the ascending order of the results.
    std::map<SEndpoint, SProtocolKind> kinds;
    for (const addrinfo* answer = answers; answer != nullptr; answer = answer->ai_next) {
        auto kind = KindOf(answer->ai_protocol);
        // An answer that names no protocol counts as the wanted kind, so it passes the filter
        // below.
        if (kind == SProtocolKind::Any) {
            kind = wanted;
        }
        const auto endpoint = SEndpoint::FromSockAddr(answer->ai_addr, static_cast<int>(answer->ai_addrlen));
        if (!endpoint || !kind || (wanted != SProtocolKind::Any && kind != wanted)) {
            continue;
        }
        // The first answer for an endpoint stores its kind, and a different one later turns it
        // into Any. TCP and then UDP for one endpoint give a single entry of kind Any, which a
        // further TCP leaves as it is.
        SProtocolKind& stored = kinds.try_emplace(*endpoint, *kind).first->second;
        if (stored != kind) {
            stored = SProtocolKind::Any;
        }
    }
    std::vector<SResolveResult> results;
    results.reserve(kinds.size());
    for (const auto& [endpoint, kind] : kinds) {
        results.push_back({endpoint, kind});
    }
    return results;
}

SNetResult SResolver::resolve(std::wstring_view host, std::vector<SResolveResult>& results) const {
    results.clear();
    if (host.empty()) {
        return SNetResult::Misuse;
    }
    // With a family set, a literal of the other family isn't taken here and goes on to the
    // system's resolver, with that family in the hints.
    if (const auto literal = m_family ? SIPAddress::FromString(host, *m_family) : SIPAddress::FromString(host)) {
        results.push_back({SEndpoint(*literal, 0), m_protocolKind});
        return SNetResult::Success;
    }
    SAddressList answers;
    const SNetResult result =
        ResolveInternal({.host = host, .family = m_family, .protocolKind = m_protocolKind}, answers);
    if (result != SNetResult::Success) {
        return result;
    }
    results = ReduceAnswers(answers.Get(), m_protocolKind);
    // The system may succeed and yet every answer be filtered out. Reporting that as an error
    // means that Success comes with at least one entry, which resolveFirst needs for its front().
    return results.empty() ? SNetResult::AddressError : SNetResult::Success;
}

SNetResult SResolver::resolveFirst(std::wstring_view host, SResolveResult& result) const {
    std::vector<SResolveResult> results;
    const SNetResult outcome = resolve(host, results);
    if (outcome == SNetResult::Success) {
        result = results.front();
    }
    return outcome;
}

std::optional<SIPAddress> SIPAddress::FromStringOrHost(std::wstring_view text) {
    SResolveResult result;
    if (SResolver().resolveFirst(text, result) != SNetResult::Success) {
        return std::nullopt;
    }
    return result.endpoint.getAddress();
}

}  // namespace QuorvelFramework::NetSDK
