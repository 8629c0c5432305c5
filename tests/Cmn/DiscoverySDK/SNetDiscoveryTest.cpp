#include <stdexcept>

#include "Cmn/Common/SStopwatch.h"
#include "Cmn/DiscoverySDK/SearchFixture.h"
#include "Cmn/LogCapture.h"
#include "Cmn/NetSDK/SEndpoint.h"
#include "lab/ImportRedirection.h"
#include "platform/Module.h"
#include "platform/ScopeExit.h"

namespace QuorvelFramework::DiscoverySDK {
namespace {

using Discovery = SearchFixture;
using SNMPSDK2::SSNMPSecurityLevel;

constexpr std::uint32_t kPollMs = 250;

TEST_F(Discovery, BroadcastListsEachAddressOfEachPrinterOnceOnBothLinks) {
    // Host 10 has the same link-local address on both links.
    const auto agents = lab::Printer::StartAll(
        {{.host = 10}, {.host = 10, .link = 1}, {.host = 11, .isPrinter = false}, {.host = 12, .community = "other"}});
    const Addresses overIPv4{L"198.18.0.10", L"198.19.0.10"};
    const Addresses overIPv6{L"2001:db8::10", L"2001:db8:1::10"};
    Addresses overBoth = overIPv4;
    overBoth.insert(overIPv6.begin(), overIPv6.end());

    for (const SSearchVersion version : {SSearchVersion::V1, SSearchVersion::V2c}) {
        discovery.setVersion(version);
        EXPECT_EQ(broadcast(discovery), overBoth);
    }
    EXPECT_EQ(deviceAt(L"198.19.0.10").localAddress, L"198.19.0.1");
    EXPECT_EQ(deviceAt(L"198.19.0.10").sourceAddress, L"");
    EXPECT_TRUE(deviceAt(L"2001:db8:1::10").sourceAddress.starts_with(L"fe80::10%"));

    SNetDiscovery onlyIPv4(Common::kDeviceKindAny, L"public", SIPProtocol::IPv4);
    EXPECT_EQ(broadcast(onlyIPv4), overIPv4);
    SNetDiscovery onlyIPv6(Common::kDeviceKindAny, L"public", SIPProtocol::IPv6);
    EXPECT_EQ(broadcast(onlyIPv6, 0), overIPv6);
    EXPECT_EQ(deviceAt(L"2001:db8::10").model, L"");
}

TEST_F(Discovery, PrintersWaitForTheFewPlacesThatManyInterfacesLeave) {
    const auto printers = StartPrinters(12);
    const auto changeAddresses = [](const std::string& verb) {
        std::string commands;
        for (int host = 1; host <= 58; ++host) {
            commands += "address " + verb + " 198.18.200." + std::to_string(host) + "/32 dev eth0\n";
        }
        lab::Output({"ip", "-batch", "-"}, commands);
    };
    changeAddresses("add");
    const platform::ScopeExit restore([&] { changeAddresses("delete"); });
    SNetDiscovery onlyIPv4(Common::kDeviceKindAny, L"public", SIPProtocol::IPv4);

    // Wine learns of new addresses with a delay.
    ASSERT_TRUE(lab::Eventually([&] {
        const LogCapture log;
        broadcast(onlyIPv4);
        return log.contains(L"sending PDU to 255.255.255.255 on 198.18.200.58");
    }));
    EXPECT_EQ(devices.size(), printers.size());
}

// The system's own function, whatever has become of this program's import.
template <class Function>
Function* WinSockFunction(const char* name) {
    return platform::FindExport<Function*>(GetModuleHandleW(L"ws2_32.dll"), name);
}

// Windows lists an address while it is tentative or a duplicate, but lets no socket have it.
int WSAAPI BindExceptOnFirstLink(SOCKET socket, const sockaddr* address, int length) {
    const auto local = NetSDK::SEndpoint::FromSockAddr(address, length);
    if (local && local->getAddress().toString() == L"198.18.0.1") {
        WSASetLastError(WSAEADDRNOTAVAIL);
        return SOCKET_ERROR;
    }
    return WinSockFunction<decltype(bind)>("bind")(socket, address, length);
}

TEST_F(Discovery, UnusableLocalAddressCostsOnlyItsOwnSession) {
    const lab::Printer printer({.link = 1});
    const LogCapture log;
    lab::ImportRedirection imports(GetModuleHandleW(nullptr));
    imports.Redirect<decltype(bind)>("bind", BindExceptOnFirstLink);
    EXPECT_EQ(broadcast(discovery), (Addresses{L"198.19.0.10", L"2001:db8:1::10"}));
    EXPECT_TRUE(log.contains(L"can't open session to 255.255.255.255 on interface 198.18.0.1"));
}

int g_receiveCalls = 0;

// Windows passes an ICMP "port unreachable" on as the failure of a UDP socket's next read. Wine doesn't.
int WSAAPI ReceiveAfterReset(SOCKET socket, char* buffer, int size, int flags, sockaddr* sender, int* senderLength) {
    if (++g_receiveCalls % 2 == 1) {
        WSASetLastError(WSAECONNRESET);
        return SOCKET_ERROR;
    }
    return WinSockFunction<decltype(recvfrom)>("recvfrom")(socket, buffer, size, flags, sender, senderLength);
}

TEST_F(Discovery, ConnectionResetOnAUdpSocketLosesNoAnswer) {
    const lab::Printer printer;
    lab::ImportRedirection imports(GetModuleHandleW(nullptr));
    imports.Redirect<decltype(recvfrom)>("recvfrom", ReceiveAfterReset);
    EXPECT_EQ(broadcast(discovery), (Addresses{L"198.18.0.10", L"2001:db8::10"}));
    EXPECT_EQ(sweep(L"198.18.0.10", L"198.18.0.11"), Addresses{L"198.18.0.10"});
    EXPECT_GT(g_receiveCalls, 0);
}

TEST_F(Discovery, FindsOneHostAndReadsEveryItem) {
    const lab::Printer printer(
        {.manufacturer = "QUORVEL Electronics",
         .model = "X7",
         .name = "\"Front desk\"",
         .location = " B\xC3\xBCro 1 ",
         .extDeviceId = "EXT:1;",
         .hostName = "front-desk",
         .objects = {"1.3.6.1.2.1.2.1.0 integer 3", "1.3.6.1.2.1.2.2.1.6.1 text ",
                     "1.3.6.1.2.1.2.2.1.6.2 hex 0102030405060708", "1.3.6.1.2.1.2.2.1.6.3 hex 001A2B3C4D5E"}});
    for (const SSearchVersion version : {SSearchVersion::V1, SSearchVersion::V2c}) {
        discovery.setVersion(version);
        SNetDeviceInfo device;
        ASSERT_TRUE(discovery.findDeviceByIP(L"front-desk", device, kInfoEverything));
        EXPECT_EQ(device.address, L"198.18.0.10");
        EXPECT_EQ(device.deviceId, L"MFG:QUORVEL Electronics;MDL:X7;CMD:PCL;");
        EXPECT_EQ(device.manufacturer, L"QUORVEL");
        EXPECT_EQ(device.model, L"X7");
        EXPECT_EQ(device.extDeviceId, L"EXT:1;");
        EXPECT_EQ(device.serialNumber, L"SN00010");
        EXPECT_EQ(device.description, L"QUORVEL Electronics X7");
        EXPECT_EQ(device.name, L"Front desk");
        EXPECT_EQ(device.location, L" B\u00FCro 1 ");
        EXPECT_EQ(device.interfaceCount, 3U);
        EXPECT_EQ(device.macAddress, L"00 1A 2B 3C 4D 5E");
    }

    broadcast(discovery);
    const SString linkLocal = deviceAt(L"2001:db8::10").sourceAddress;
    SNetDeviceInfo device;
    ASSERT_TRUE(discovery.findDeviceByIP(linkLocal, device, kInfoName));
    EXPECT_EQ(device.address, linkLocal);
    EXPECT_EQ(device.sourceAddress, linkLocal);
    EXPECT_EQ(device.name, L"Front desk");
    EXPECT_EQ(device.model, L"");
}

TEST_F(Discovery, FallsBackOnStandardObjectsAndDropsWhatItCannotIdentify) {
    const std::string makerId = "1.3.6.1.4.1.587.11.5.1.1.1.26.0";
    const auto agents = lab::Printer::StartAll({
        {.host = 10,
         .objects = {makerId + " text CMD:PCL;", "1.3.6.1.4.1.2699.1.2.1.2.1.1.3.1 text MFG:Acme;MDL:Laser;MODE:SCN;",
                     "1.3.6.1.4.1.587.11.5.1.1.1.4.0 hex FFFFFFFF"}},
        {.host = 11, .objects = {makerId + " absent"}},
        {.host = 12, .deviceId = "MDL:X1;MODE:SCN;", .objects = {"1.3.6.1.2.1.1.1.0 text "}},
        {.host = 13},
        {.host = 14, .isPrinter = false},
    });
    EXPECT_EQ(sweep(L"198.18.0.10", L"198.18.0.14"), (Addresses{L"198.18.0.10", L"198.18.0.13"}));
    EXPECT_EQ(deviceAt(L"198.18.0.10").model, L"Laser");
    EXPECT_EQ(deviceAt(L"198.18.0.10").serialNumber, L"SN00010");

    SNetDiscovery scanners(Common::kDeviceKindScanner, L"public", SIPProtocol::IPv4);
    EXPECT_EQ(broadcast(scanners), (Addresses{L"198.18.0.10", L"198.18.0.12"}));

    SNetDeviceInfo device;
    EXPECT_FALSE(discovery.findDeviceByIP(L"no-such-host", device, kInfoName));
    EXPECT_EQ(device.address, L"");
    EXPECT_FALSE(discovery.findDeviceByIP(L"198.18.0.14", device, kInfoName));
    EXPECT_EQ(device.address, L"198.18.0.14");
    EXPECT_FALSE(discovery.findDeviceByIP(L"198.18.0.99", device, kInfoName));
}

TEST_F(Discovery, MisbehavingAgentsCostOnlyThemselves) {
    const auto agents = lab::Printer::StartAll({
        {.host = 10},
        {.host = 11, .script = "too_big 2"},
        {.host = 12, .script = "no_such_name 1.3.6.1.2.1.1.5"},
        {.host = 13, .script = "gen_err"},
        {.host = 14, .script = "too_big 0"},
        {.host = 15, .script = "short"},
        {.host = 16, .script = "garbled"},
        {.host = 17, .script = "silent_after_probe"},
    });
    const Addresses usable{L"198.18.0.10", L"198.18.0.11", L"198.18.0.12"};
    EXPECT_EQ(sweep(L"198.18.0.10", L"198.18.0.17"), usable);

    SNetDiscovery onlyIPv4(Common::kDeviceKindAny, L"public", SIPProtocol::IPv4);
    EXPECT_EQ(broadcast(onlyIPv4), usable);
    EXPECT_EQ(deviceAt(L"198.18.0.11").serialNumber, L"SN00011");
    EXPECT_EQ(deviceAt(L"198.18.0.11").macAddress, L"00 00 5E 00 53 0B");
    EXPECT_EQ(deviceAt(L"198.18.0.12").name, L"");
    EXPECT_EQ(deviceAt(L"198.18.0.12").macAddress, L"00 00 5E 00 53 0C");

    for (const wchar_t* const host : {L"198.18.0.13", L"198.18.0.14", L"198.18.0.15", L"198.18.0.16", L"198.18.0.17"}) {
        SNetDeviceInfo device;
        EXPECT_FALSE(discovery.findDeviceByIP(host, device, kInfoEverything)) << host;
    }
}

// Another host answers each request of a printer's conversation first, bearing its id, with "stranger" for every
// value. What the printer is, only the printer says.
TEST_F(Discovery, ConversationWithAPrinterTakesOnlyItsOwnAnswers) {
    const lab::Printer printer({.script = "stranger_answers_first 1010"});
    SNetDiscovery onlyIPv4(Common::kDeviceKindAny, L"public", SIPProtocol::IPv4);
    EXPECT_EQ(broadcast(onlyIPv4), Addresses{L"198.18.0.10"});
    SNetDeviceInfo device;
    ASSERT_TRUE(discovery.findDeviceByIP(L"198.18.0.10", device, kInfoEverything));
    for (const SNetDeviceInfo& each : {deviceAt(L"198.18.0.10"), device}) {
        EXPECT_EQ(each.name, L"printer10");
        EXPECT_EQ(each.serialNumber, L"SN00010");
        EXPECT_EQ(each.model, L"X1");
    }
}

TEST_F(Discovery, SweepsEitherFamilyAndRefusesABackwardRange) {
    const auto printers = StartPrinters(14);
    Addresses expected;
    for (int index = 1; index < 13; ++index) {
        expected.insert(printers[index].WideAddress());
    }
    EXPECT_EQ(sweep(L"198.18.0.11", L"198.18.0.22"), expected);
    EXPECT_EQ(sweep(L"2001:db8::f", L"2001:db8::11"), (Addresses{L"2001:db8::10", L"2001:db8::11"}));

    const LogCapture log;
    EXPECT_EQ(sweep(L"198.18.0.12", L"198.18.0.11"), Addresses());
    EXPECT_TRUE(log.contains(L"cannot start discovery: ADDRESS_ERROR"));
}

TEST_F(Discovery, SweepKeepsAtMostFiveProbesInFlight) {
    std::ptrdiff_t mostSockets = 0;
    const std::ptrdiff_t before = CountSockets();
    onPoll = [&] {
        mostSockets = std::max(mostSockets, CountSockets() - before);
        return true;
    };
    discovery.setCancelCallback(this, kPollMs);
    EXPECT_EQ(sweep(L"198.18.0.100", L"198.18.0.111"), Addresses());
    EXPECT_EQ(mostSockets, 5);
}

// A target that floods the port of its probe with datagrams that are no answer, faster than they can be read, keeps no
// other probe of the sweep from its time-out.
TEST_F(Discovery, SweepPastATargetThatFloodsItsProbeTakesNoLonger) {
    constexpr std::uint32_t kLongestSweepMs = 10'000;  // 11 addresses, 5 at a time, 0.5 s each; the flood lasts 30 s
    const auto printers =
        lab::Printer::StartAll({{.host = 10, .script = "floods 0 30"}, {.host = 20, .hasIPv6 = false}});
    const SStopwatch stopwatch;
    EXPECT_EQ(sweep(L"198.18.0.10", L"198.18.0.20"), Addresses{L"198.18.0.20"});
    EXPECT_LT(stopwatch.elapsedMs(), kLongestSweepMs);
}

TEST_F(Discovery, SweepEndsWhenTheRouteVanishesMidway) {
    const LogCapture log;
    const platform::ScopeExit restore([] { lab::Run({"ip", "route", "delete", "unreachable", "198.18.7.0/24"}); });
    int polls = 0;
    onPoll = [&] {
        // One question before the first poll and one for each target; then five probes await their retransmission.
        if (++polls == 7) {
            lab::Output({"ip", "route", "add", "unreachable", "198.18.7.0/24"});
        }
        return polls < 10'000;
    };
    discovery.setCancelCallback(this, 1);
    EXPECT_EQ(sweep(L"198.18.7.1", L"198.18.7.40"), Addresses());
    EXPECT_LT(polls, 10'000);
    EXPECT_TRUE(log.contains(L"SDiscoveryCallback operation result: IO_ERROR"));
    EXPECT_TRUE(log.contains(L"problem with add sessions for 198.18.7.40: IO_ERROR"));
}

TEST_F(Discovery, CancelledSearchStopsAtOnceAndLeavesNoSocketOpen) {
    // These keep follow-up sessions outstanding, and more of them waiting.
    const auto printers = StartPrinters(12, "silent_after_probe");
    SNetDeviceInfo device;
    const std::function<void()> searches[] = {
        [&] { broadcast(discovery); },
        [&] { sweep(L"198.18.0.10", L"198.18.255.254"); },
        [&] { discovery.findDeviceByIP(L"198.18.0.10", device, kInfoEverything); },
    };
    const std::ptrdiff_t before = CountSockets();
    discovery.setCancelCallback(this, 20);
    for (const auto& search : searches) {
        for (const int cancelAt : {1, 2, 3, 8}) {
            int polls = 0;
            onPoll = [&] { return ++polls < cancelAt; };
            search();
            // A sweep that is told between two addresses asks once more, after the slice.
            EXPECT_LE(polls, cancelAt + 1);
            EXPECT_TRUE(lab::Eventually([&] { return CountSockets() == before; }));
        }
    }
}

TEST_F(Discovery, ExceptionOfTheFunctorLeavesTheSearchCleanly) {
    struct Throwing : ISNetForEachFunctor {
        void operator()(const SNetDeviceInfo& /*device*/) override { throw std::runtime_error("full"); }
    } functor;
    const lab::Printer printer;
    const std::ptrdiff_t before = CountSockets();
    EXPECT_THROW(discovery.forEachDevice(functor, 1, kInfoEverything), std::runtime_error);
    EXPECT_TRUE(lab::Eventually([&] { return CountSockets() == before; }));
}

TEST_F(Discovery, SnmpV3FindsByAddressAndRangeButNeverFallsBack) {
    const lab::Printer printer({.snmpdConfig = {"createUser admin MD5 right-password", "rouser admin auth"}});
    SSNMPv3Credentials credentials;
    credentials.userName = L"admin";
    discovery.setVersion(SSearchVersion::V3);

    const struct {
        SSNMPSecurityLevel state;
        const wchar_t* password;
        bool isFound;
    } cases[] = {
        {SSNMPSecurityLevel::AuthNoPriv, L"right-password", true},
        {SSNMPSecurityLevel::AuthNoPriv, L"wrong-password", false},
        {SSNMPSecurityLevel::NoAuthNoPriv, L"right-password", false},
        {SSNMPSecurityLevel::AuthPriv, L"right-password", false},
        {SSNMPSecurityLevel{3}, L"right-password", false},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(&each - cases);
        credentials.state = each.state;
        credentials.authPassPhrase = each.password;
        discovery.setCredentials(credentials);
        SNetDeviceInfo device;
        EXPECT_EQ(discovery.findDeviceByIP(L"198.18.0.10", device, kInfoEverything), each.isFound);
        EXPECT_EQ(sweep(L"198.18.0.10", L"198.18.0.11").size(), each.isFound ? 1U : 0U);
        EXPECT_EQ(broadcast(discovery), Addresses());
    }
}

}  // namespace
}  // namespace QuorvelFramework::DiscoverySDK
