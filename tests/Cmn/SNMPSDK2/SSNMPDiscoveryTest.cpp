#include "Cmn/SNMPSDK2/SSNMPDiscovery.h"

#include <algorithm>
#include <string>
#include <vector>

#include "Cmn/Common/SInit.h"
#include "Cmn/SNMPSDK2/SSNMPDiscoveryByIPRange.h"
#include "Cmn/SNMPSDK2/TestValues.h"
#include "lab/Lab.h"
#include "lab/Printer.h"
#include "platform/ScopeExit.h"

namespace QuorvelFramework::SNMPSDK2 {
namespace {

class Probing : public testing::Test, public SDiscoveredHostFunctor {
protected:
    void SetUp() override { ASSERT_TRUE(framework.initialize()); }

    bool operator()(const SDiscoveredHost& host, SSNMPPdu& /*response*/) override {
        hosts.push_back(host.remote);
        return wantsToStop;
    }

    SInitGuard framework;
    const SSNMPv1SessionSettings settings{L"public", 300, 2};
    SSNMPReactor reactor;
    std::vector<NetSDK::SEndpoint> hosts;
    bool wantsToStop = false;
};

TEST(DiscoveredHost, LinkLocalSenderTakesThePrefixOfItsInterfaceAndCountsOnce) {
    const NetSDK::SNetInterface interfaces[] = {
        {.address = At(L"fe80::5").getAddress(), .interfaceIndex = 7},
        {.address = At(L"2001:db8::5").getAddress(), .interfaceIndex = 7},
        {.address = At(L"2001:db8::6").getAddress(), .interfaceIndex = 8},
    };
    const struct {
        const wchar_t* sender;
        const wchar_t* remote;
        bool isNew;
    } answers[] = {
        {L"fe80::1234%7", L"2001:db8::1234", true},    {L"fe80::1234%7", L"2001:db8::1234", false},
        {L"fe80::1234%8", L"2001:db8::1234", true},    {L"fe80::1234%9", L"fe80::1234%9", true},
        {L"2001:db8::1234", L"2001:db8::1234", false}, {L"2001:db8::9", L"2001:db8::9", true},
        {L"fe80::9%7", L"2001:db8::9", false},         {L"169.254.0.9", L"169.254.0.9", true},
        {L"169.254.0.9", L"169.254.0.9", false},
    };
    SSeenHosts seen;
    std::uint16_t port = 161;
    for (const auto& answer : answers) {
        SCOPED_TRACE(&answer - answers);
        const SDiscoveredHost host = MakeDiscoveredHost(At(answer.sender, ++port), interfaces);
        EXPECT_EQ(host.remote, At(answer.remote, port));
        EXPECT_EQ(seen.insert(host), answer.isNew);
    }
}

TEST_F(Probing, EachBroadcastReportsAgainUntilItsFunctorStopsIt) {
    const auto agents = lab::Printer::StartAll({{.host = 10}, {.host = 11}});
    SSNMPDiscovery discovery;
    EXPECT_EQ(discovery.sendAsync(Get(), this), SSNMPResult::Misuse);
    discovery.setProtocol(SIPProtocol::IPv4);
    ASSERT_EQ(discovery.open(settings, SSNMPDiscovery::SOpenMode::AllInterfaces), SSNMPResult::Success);
    EXPECT_EQ(discovery.setRemotePort(9), SSNMPResult::Misuse);
    discovery.addToReactor(reactor);
    EXPECT_EQ(reactor.getSessionCount(), 3U);

    for (const bool stop : {false, true, false}) {
        hosts.clear();
        wantsToStop = stop;
        ASSERT_EQ(discovery.sendAsync(Get(), this), SSNMPResult::Success);
        EXPECT_FALSE(reactor.run(30'000));
        EXPECT_EQ(hosts.size(), stop ? 1U : 2U);
    }
}

TEST_F(Probing, SecondOpenOfASweepIsRefusedAndChangesNothing) {
    const auto agents = lab::Printer::StartAll({{.host = 10}, {.host = 11}});
    const NetSDK::SIPAddress first = At(L"198.18.0.10").getAddress();
    const NetSDK::SIPAddress second = At(L"198.18.0.11").getAddress();
    SSNMPDiscoveryByIPRange sweep;
    EXPECT_EQ(sweep.open(settings, {second, first}, Get(), this), SSNMPResult::AddressError);
    EXPECT_EQ(sweep.pollNextIPAddresses(reactor, nullptr), SSNMPResult::Misuse);
    ASSERT_EQ(sweep.open(settings, {first, first}, Get(), this), SSNMPResult::Success);
    EXPECT_EQ(sweep.open(SSNMPv2cSessionSettings(), {second, second}, SSNMPPdu(), nullptr), SSNMPResult::Misuse);

    ASSERT_TRUE(lab::Eventually([&] {
        reactor.run(100);
        return sweep.pollNextIPAddresses(reactor, nullptr) == SSNMPResult::Success && !sweep.isActive();
    }));
    EXPECT_EQ(hosts, std::vector{NetSDK::SEndpoint(first, 161)});
    EXPECT_EQ(reactor.getSessionCount(), 0U);
}

// Ten printers that answer late, and a host that meets every request at once with a report that bears its id.
std::vector<lab::Printer> LatePrintersAndAReporter(const std::string& report, int lateMs = 150) {
    std::vector<lab::PrinterDescription> descriptions = {{.host = 10, .script = report}};
    for (int host = 11; host <= 20; ++host) {
        descriptions.push_back({.host = host, .script = "slow " + std::to_string(lateMs)});
    }
    return lab::Printer::StartAll(descriptions);
}

std::vector<NetSDK::SEndpoint> LatePrinters() {
    std::vector<NetSDK::SEndpoint> printers;
    for (int host = 11; host <= 20; ++host) {
        printers.push_back(At(L"198.18.0." + std::to_wstring(host), 161));
    }
    return printers;
}

// A report that refuses us, and one that tells of our clock, which the library would answer by asking again at once,
// for as many tries as the request has. Neither is an answer of any kind to a v1 or v2c request.
const std::string kReportKinds[] = {"unknown_user", "clock"};

SSNMPv2cSessionSettings AsV2c(const SSNMPv1SessionSettings& v1) {
    SSNMPv2cSessionSettings v2c;
    v2c.community = v1.community;
    v2c.timeoutMs = v1.timeoutMs;
    v2c.retries = v1.retries;
    return v2c;
}

TEST_F(Probing, ReportToTheBroadcastLeavesItListeningForThePrinters) {
    for (const std::string& kind : kReportKinds) {
        const auto agents = LatePrintersAndAReporter("reports " + kind);
        for (const bool isV2c : {false, true}) {
            SCOPED_TRACE(kind + (isV2c ? " v2c" : " v1"));
            hosts.clear();
            SSNMPDiscovery discovery;
            SSNMPReactor own;  // which goes before the discovery's sessions
            discovery.setProtocol(SIPProtocol::IPv4);
            const auto opened = isV2c ? discovery.open(AsV2c(settings), SSNMPDiscovery::SOpenMode::AllInterfaces)
                                      : discovery.open(settings, SSNMPDiscovery::SOpenMode::AllInterfaces);
            ASSERT_EQ(opened, SSNMPResult::Success);
            discovery.addToReactor(own);
            ASSERT_EQ(discovery.sendAsync(Get(), this), SSNMPResult::Success);
            EXPECT_FALSE(own.run(30'000));
            std::ranges::sort(hosts);
            EXPECT_EQ(hosts, LatePrinters());
        }
    }
}

// A host that answers from more addresses than a send hears has the rest of them ignored.
TEST_F(Probing, BroadcastHearsAtMostSoManyAgents) {
    constexpr std::size_t kFlood = SSNMPDiscovery::kMaxAgentsOfASend + 50;
    // Two answers a millisecond, so that a busy machine loses none of them from its socket's buffer.
    const lab::Printer neighbour({.host = 10, .script = "answers_from " + std::to_string(kFlood) + " 0 2"});
    SSNMPDiscovery discovery;
    discovery.setProtocol(SIPProtocol::IPv4);
    // The neighbour takes its addresses when it is asked, and then sends from each, which takes seconds on a busy
    // machine. The send ends as soon as it has heard its most, so waiting longer costs nothing when the cap holds.
    const SSNMPv1SessionSettings patient{L"public", 45'000, 0};
    ASSERT_EQ(discovery.open(patient, SSNMPDiscovery::SOpenMode::DefaultInterface), SSNMPResult::Success);
    discovery.addToReactor(reactor);
    SSNMPPdu probe(SSNMPPduType::GetNext);
    probe.addVarBind(Oid(L"1.3.6.1.2.1.43"));
    ASSERT_EQ(discovery.sendAsync(probe, this), SSNMPResult::Success);
    EXPECT_FALSE(reactor.run(60'000));
    EXPECT_EQ(hosts.size(), SSNMPDiscovery::kMaxAgentsOfASend);
}

// The sweep sends each target the same request id. A host that it asks can send a report with that id to every port
// where its other requests wait, here the few that the test's machine hands out.
TEST_F(Probing, ReportFromAnotherHostLeavesASweptTargetWaitingForItsAnswer) {
    const lab::Strings ports = {"40000", "40031"};
    lab::Output({"sysctl", "-q", "-w", "net.ipv4.ip_local_port_range=" + ports[0] + " " + ports[1]});
    const platform::ScopeExit restore([] {
        lab::Run({"sysctl", "-q", "-w", "net.ipv4.ip_local_port_range=32768 60999"});
    });
    for (const std::string& kind : kReportKinds) {
        // Later than one try, so that they are heard only while the request still has tries left.
        const auto agents = LatePrintersAndAReporter("reports_to_ports " + ports[0] + " " + ports[1] + " " + kind, 450);
        for (const bool isV2c : {false, true}) {
            SCOPED_TRACE(kind + (isV2c ? " v2c" : " v1"));
            hosts.clear();
            SSNMPDiscoveryByIPRange sweep;
            const NetSDK::SIPAddressRange range{At(L"198.18.0.10").getAddress(), At(L"198.18.0.20").getAddress()};
            const auto opened =
                isV2c ? sweep.open(AsV2c(settings), range, Get(), this) : sweep.open(settings, range, Get(), this);
            ASSERT_EQ(opened, SSNMPResult::Success);
            ASSERT_TRUE(lab::Eventually([&] {
                reactor.run(100);
                return sweep.pollNextIPAddresses(reactor, nullptr) == SSNMPResult::Success && !sweep.isActive();
            }));
            std::ranges::sort(hosts);
            EXPECT_EQ(hosts, LatePrinters());
        }
    }
}

TEST_F(Probing, SweepLeavesTheReactorsLastPlaceFree) {
    std::list<SSNMPSession> others(60);
    for (SSNMPSession& each : others) {
        reactor.addSession(each);
    }
    SSNMPDiscoveryByIPRange sweep;
    sweep.open(settings, {At(L"198.18.0.100").getAddress(), At(L"198.18.0.110").getAddress()}, Get(), this);
    EXPECT_EQ(sweep.pollNextIPAddresses(reactor, nullptr), SSNMPResult::Success);
    EXPECT_EQ(reactor.getSessionCount(), 63U);
}

}  // namespace
}  // namespace QuorvelFramework::SNMPSDK2
