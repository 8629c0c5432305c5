// Turns a literal address or a host name into endpoints. Any thread may resolve, and waits for the system's resolver.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "Cmn/NetSDK/SEndpoint.h"
#include "Cmn/NetSDK/SNetResult.h"
#include "platform/UniqueResource.h"

namespace QuorvelFramework::NetSDK {

enum class SProtocolKind : std::uint32_t { Any = 0, TCP = 1, UDP = 2 };

struct SResolveResult {
    SEndpoint endpoint;  // with port 0
    SProtocolKind protocolKind = SProtocolKind::Any;
};

using SAddressList = platform::Unique<addrinfo*, freeaddrinfo>;

// A question to the system's resolver. One of host and service may be empty.
struct SResolveQuery {
    std::wstring_view host;
    std::wstring_view service;
    std::optional<SAddressFamily> family;
    SProtocolKind protocolKind = SProtocolKind::Any;
    bool numericHost = false;
    bool numericService = false;
};

// `answers` is replaced only on success.
SNetResult ResolveInternal(const SResolveQuery& query, SAddressList& answers);

// One entry for each distinct endpoint of the wanted kind, in ascending order.
std::vector<SResolveResult> ReduceAnswers(const addrinfo* answers, SProtocolKind wanted);

class SResolver {
public:
    explicit SResolver(SProtocolKind protocolKind = SProtocolKind::Any, std::optional<SAddressFamily> family = {})
        : m_family(family), m_protocolKind(protocolKind) {}

    // One entry for each endpoint, in ascending order. `results` is empty after a failure.
    SNetResult resolve(std::wstring_view host, std::vector<SResolveResult>& results) const;

    // The lowest endpoint (IPv4 before IPv6), which need not be the system's first answer.
    SNetResult resolveFirst(std::wstring_view host, SResolveResult& result) const;

private:
    std::optional<SAddressFamily> m_family;
    SProtocolKind m_protocolKind;
};

}  // namespace QuorvelFramework::NetSDK
