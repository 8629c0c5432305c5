// Endpoints, names, sockets and interfaces, in the lab's network.
#include <gmock/gmock.h>

#include "Cmn/NetSDK/SResolver.h"
#include "Cmn/NetSDK/SSocket.h"
#include "Win/NetSDK/SNetInterface.h"
#include "lab/Lab.h"
#include "platform/ScopeExit.h"

namespace QuorvelFramework::NetSDK {
namespace {

using testing::ElementsAre;
using Texts = std::vector<std::wstring>;

// A text that doesn't parse makes value() throw, which fails the test.
SEndpoint Endpoint(const wchar_t* address, std::uint16_t port = 0) {
    return {SIPAddress::FromString(address).value(), port};
}

// Writes each result as its endpoint, a space and the number of its protocol kind: 0 for any, 1
// for TCP, 2 for UDP.
Texts Describe(const std::vector<SResolveResult>& results) {
    Texts texts;
    for (const SResolveResult& result : results) {
        texts.push_back(result.endpoint.toString() + L" " + std::to_wstring(static_cast<int>(result.protocolKind)));
    }
    return texts;
}

Texts Resolve(const SResolver& resolver, const wchar_t* host) {
    // Starts with a stale element, so that a failing resolve() must empty the list to pass the
    // check below.
    std::vector<SResolveResult> results(1);
    const SNetResult result = resolver.resolve(host, results);
    EXPECT_EQ(results.empty(), result != SNetResult::Success);
    // A failure comes back as the name of its result, so that tests can compare it like an answer.
    return results.empty() ? Texts{NetResultToString(result)} : Describe(results);
}

class Network : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(StartSocketSystem()); }
    void TearDown() override { StopSocketSystem(); }
};

TEST_F(Network, EndpointsPrintAndSortByAddressThenPort) {
    EXPECT_STREQ(Endpoint(L"192.168.0.5", 161).toString().c_str(), L"192.168.0.5:161");
    // Port 0 is left out of the text, but the brackets of IPv6 stay.
    EXPECT_STREQ(Endpoint(L"fe80::1%4").toString().c_str(), L"[fe80::1%4]");
    // Ports must compare as numbers. In network byte order, 1 is stored as 00 01 and 256 as 01 00,
    // which a little-endian machine would read as 256 and 1, the wrong way round.
    EXPECT_LT(Endpoint(L"1.1.1.1", 1), Endpoint(L"1.1.1.1", 256));
    EXPECT_LT(Endpoint(L"1.1.1.1", 9), Endpoint(L"1.1.1.2", 1));
}

TEST_F(Network, ASocketAddressNeedsTheLengthOfItsFamily) {
    const SEndpoint ipv4 = Endpoint(L"1.2.3.4", 5);
    const SEndpoint ipv6 = Endpoint(L"fe80::1%4", 5);
    // 16 and 28 are the sizes of sockaddr_in and sockaddr_in6; each family is refused below with
    // the other's length.
    EXPECT_EQ(SEndpoint::FromSockAddr(ipv4.sockaddrData(), 16), ipv4);
    EXPECT_EQ(SEndpoint::FromSockAddr(ipv6.sockaddrData(), 28), ipv6);
    EXPECT_FALSE(SEndpoint::FromSockAddr(ipv4.sockaddrData(), 28));
    EXPECT_FALSE(SEndpoint::FromSockAddr(ipv6.sockaddrData(), 16));
}

TEST_F(Network, NamesResolveToTheirLowestAddressFirst) {
    // Added from the highest to the lowest, so that the expected order can't come from the order
    // of entry. IPv4 sorts before IPv6.
    for (const char* address : {"2001:db8::7", "198.18.0.9", "198.18.0.8"}) {
        lab::AddHostName("many", address);
    }
    EXPECT_THAT(Resolve(SResolver(), L"many"), ElementsAre(L"198.18.0.8 0", L"198.18.0.9 0", L"[2001:db8::7] 0"));
    EXPECT_THAT(Resolve(SResolver(SProtocolKind::UDP, SAddressFamily::IPv6), L"many"), ElementsAre(L"[2001:db8::7] 2"));
    // Takes the first address of the sorted answers.
    EXPECT_EQ(SIPAddress::FromStringOrHost(L"many"), SIPAddress::FromString(L"198.18.0.8"));
}

TEST_F(Network, LiteralsAreTakenAsTheyAreAndUnknownNamesFail) {
    // A literal keeps its scope, loses its brackets and carries the resolver's own protocol kind.
    EXPECT_THAT(Resolve(SResolver(SProtocolKind::TCP), L"[fe80::1%3]"), ElementsAre(L"[fe80::1%3] 1"));
    EXPECT_THAT(Resolve(SResolver(), L""), ElementsAre(L"MISUSE"));
    EXPECT_THAT(Resolve(SResolver(), L"nobody"), ElementsAre(L"ADDRESS_ERROR"));
    // A name outside the code page must not turn into the empty one, which means this machine.
    EXPECT_THAT(Resolve(SResolver(), L"\uD55C"), ElementsAre(L"ADDRESS_ERROR"));
    EXPECT_FALSE(SIPAddress::FromStringOrHost(L"nobody"));
}

TEST_F(Network, AnswersAreMergedByEndpointAndFilteredByProtocol) {
    const std::pair<SEndpoint, int> answers[] = {
        {Endpoint(L"1.0.0.3"), IPPROTO_TCP}, {Endpoint(L"1.0.0.3"), IPPROTO_UDP}, {Endpoint(L"1.0.0.2"), IPPROTO_TCP},
        {Endpoint(L"1.0.0.2"), IPPROTO_TCP}, {Endpoint(L"1.0.0.1"), 0},           {Endpoint(L"1.0.0.4"), IPPROTO_ICMP},
    };
    // Elements start zeroed, so the extra one has a null ai_addr, which must be skipped, and a
    // null ai_next, which ends the chain.
    addrinfo chain[std::size(answers) + 1] = {};  // the last has no address
    for (std::size_t index = 0; index < std::size(answers); ++index) {
        chain[index] = {.ai_protocol = answers[index].second,
                        .ai_addrlen = sizeof(sockaddr_in),
                        .ai_addr = const_cast<sockaddr*>(answers[index].first.sockaddrData()),
                        .ai_next = &chain[index + 1]};
    }
    EXPECT_THAT(Describe(ReduceAnswers(chain, SProtocolKind::Any)),
                ElementsAre(L"1.0.0.1 0", L"1.0.0.2 1", L"1.0.0.3 0"));
    EXPECT_THAT(Describe(ReduceAnswers(chain, SProtocolKind::UDP)), ElementsAre(L"1.0.0.1 2", L"1.0.0.3 2"));
}

TEST_F(Network, AFailedBindClosesOnlyASocketThatItOpened) {
    for (const SEndpoint& local : {Endpoint(L"198.18.0.1", 5000), Endpoint(L"2001:db8::1", 5000)}) {
        SDatagramSocket first;
        SEndpoint bound;
        // A socket that isn't open has no local endpoint to tell.
        EXPECT_EQ(first.getLocalEndpoint(bound), SNetResult::Misuse);
        // Without address reuse, a second socket can't bind to the same endpoint while this one is
        // open.
        ASSERT_EQ(first.bindSocket(local, false), SNetResult::Success);
        EXPECT_EQ(first.getLocalEndpoint(bound), SNetResult::Success);
        EXPECT_EQ(bound, local);
        EXPECT_EQ(first.open(local.getFamily()), SNetResult::Misuse);

        SDatagramSocket second;
        // Here bindSocket() opens the socket itself, so it must close it again when the bind
        // fails.
        EXPECT_EQ(second.bindSocket(local, false), SNetResult::AddressError);
        EXPECT_FALSE(second.isOpen());
        ASSERT_EQ(second.open(local.getFamily()), SNetResult::Success);
        // This time the caller opened the socket, so the failed bind leaves it open, and the same
        // socket can bind once the first has let go of the endpoint.
        EXPECT_EQ(second.bindSocket(local, false), SNetResult::AddressError);
        first.close();
        EXPECT_TRUE(second.isOpen());
        EXPECT_EQ(second.bindSocket(local, false), SNetResult::Success);
    }
}

TEST_F(Network, ADetachedSocketOutlivesItsOwnerWithItsOptions) {
    SDatagramSocket heir;
    {
        SDatagramSocket owner;
        ASSERT_EQ(owner.bindSocket(SEndpoint(0, SAddressFamily::IPv4), true), SNetResult::Success);
        ASSERT_EQ(owner.setBroadcast(true), SNetResult::Success);
        // After detach() the owner no longer holds the socket, so its destructor at the end of
        // this block leaves the heir's socket open.
        heir.attach(owner.detach());
    }
    // Both start as false, so the getters must really write true.
    bool broadcast = false;
    bool reuse = false;
    EXPECT_EQ(heir.getBroadcast(broadcast), SNetResult::Success);
    EXPECT_EQ(heir.getReuseAddress(reuse), SNetResult::Success);
    EXPECT_TRUE(broadcast && reuse);
}

TEST_F(Network, InterfacesAreListedWithMasksAndIndexes) {
    // The output of ip begins with the interface's index and a colon, where stoul() stops reading.
    const auto index = static_cast<std::uint32_t>(std::stoul(lab::Output({"ip", "-o", "link", "show", "eth1"})));
    std::vector<SNetInterface> interfaces(1);
    ASSERT_EQ(GetLocalInterfaces(interfaces), SNetResult::Success);
    Texts texts;
    for (const SNetInterface& entry : interfaces) {
        texts.push_back(entry.address.toString() + L"/" + entry.mask.toString());
    }
    // The machine may have more interfaces than these. An IPv6 entry has the empty mask "::".
    EXPECT_THAT(texts, testing::IsSupersetOf({L"127.0.0.1/255.0.0.0", L"198.18.0.1/255.255.0.0",
                                              L"198.19.0.1/255.255.0.0", L"2001:db8::1/::"}));
    EXPECT_THAT(texts, testing::Contains(testing::StartsWith(L"fe80::")));
    EXPECT_THAT(texts, testing::Each(testing::Not(testing::HasSubstr(L"%"))));
    EXPECT_THAT(texts, testing::Not(testing::Contains(L"0.0.0.0/0.0.0.0")));
    // 2001:db8::1 is in the list too, so the index must pick the address on eth1's own link.
    EXPECT_EQ(FindNonLinkLocalIPv6(interfaces, index), SIPAddress::FromString(L"2001:db8:1::1"));

    // With link-local addresses alone left, there is nothing to find.
    std::erase_if(interfaces, [](const SNetInterface& entry) { return !entry.address.isLinkLocal(); });
    EXPECT_FALSE(FindNonLinkLocalIPv6(interfaces, index));
}

TEST_F(Network, AdapterIsListedWithAllItsAddressesOnlyWhileItIsUp) {
    // One ip process reads all the commands from its input. With nodad the IPv6 addresses are
    // usable at once, without the wait for duplicate detection.
    lab::Output({"ip", "-batch", "-"},
                "link add spare type veth peer name spare-peer\n"
                "link set spare-peer up\n"
                "link set spare up\n"
                "address add 198.18.201.1/32 dev spare\n"
                "address add 198.18.201.2/32 dev spare\n"
                "address add 2001:db8:9::1/128 dev spare nodad\n"
                "address add 2001:db8:9::2/128 dev spare nodad\n");
    // Also runs when an assertion leaves the test early. Deleting one end of a veth pair removes
    // its peer.
    const platform::ScopeExit restore([] { lab::Run({"ip", "link", "delete", "spare"}); });
    // Counts by prefix, so that addresses of other interfaces don't matter; the adapter has two of
    // each family, four in all.
    const auto countListed = [] {
        std::vector<SNetInterface> interfaces;
        EXPECT_EQ(GetLocalInterfaces(interfaces), SNetResult::Success);
        return std::ranges::count_if(interfaces, [](const SNetInterface& entry) {
            const SString text = entry.address.toString();
            return text.starts_with(L"198.18.201.") || text.starts_with(L"2001:db8:9::");
        });
    };
    // Wine learns of changes with a delay.
    ASSERT_TRUE(lab::Eventually([&] { return countListed() == 4; }));
    // Linux drops IPv6 addresses when a link goes down. Kept here, they can vanish from the list
    // only because the adapter is down.
    lab::Output({"sysctl", "-w", "net.ipv6.conf.spare.keep_addr_on_down=1"});
    lab::Output({"ip", "link", "set", "spare", "down"});
    EXPECT_TRUE(lab::Eventually([&] { return countListed() == 0; }));
}

}  // namespace
}  // namespace QuorvelFramework::NetSDK
