#include "Cmn/SNMPSDK2/SSNMPSession.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <future>
#include <list>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "Cmn/Common/Format.h"
#include "Cmn/Common/SInit.h"
#include "Cmn/SNMPSDK2/Inner/SessionSecurity.h"
#include "Cmn/SNMPSDK2/Inner/SessionStep.h"
#include "Cmn/SNMPSDK2/NetSnmp.h"
#include "Cmn/SNMPSDK2/NetSnmpLibrary.h"
#include "Cmn/SNMPSDK2/SSNMPReactor.h"
#include "Cmn/SNMPSDK2/SSNMPRequestMultiplexor.h"
#include "Cmn/SNMPSDK2/TestValues.h"
#include "crypto/core/Bytes.h"
#include "lab/Hex.h"
#include "lab/ImportRedirection.h"
#include "lab/Printer.h"
#include "platform/ScopeExit.h"
#include "platform/Text.h"

namespace QuorvelFramework::SNMPSDK2 {
namespace {

using Results = std::vector<SSNMPResult>;
using namespace std::string_literals;

constexpr std::uint32_t kPatientMs = 10'000;

SSNMPv3USMSessionSettings UserWith(const wchar_t* passPhrase) {
    SSNMPv3USMSessionSettings settings;
    settings.user = {
        .securityName = L"admin", .securityLevel = SSNMPSecurityLevel::AuthNoPriv, .authPassPhrase = passPhrase};
    return settings;
}

// As `snmpget -Oenvxt` prints it.
SString Print(const SSNMPValue& value) {
    const std::uint32_t number = value.asUInt32();
    SString bytes;
    switch (value.getType()) {
        case SSNMPValueType::Null:
            return L"NULL";
        case SSNMPValueType::NoSuchObject:
            return L"No Such Object available on this agent at this OID";
        case SSNMPValueType::NoSuchInstance:
            return L"No Such Instance currently exists at this OID";
        case SSNMPValueType::EndOfMibView:
            return L"No more variables left in this MIB View (It is past the end of the MIB tree)";
        case SSNMPValueType::Integer32:
            return L"INTEGER: " + std::to_wstring(static_cast<std::int64_t>(value.asUInt64()));
        case SSNMPValueType::Gauge32:
            return FormatString(L"Gauge32: %u", number);
        case SSNMPValueType::Counter32:
            return FormatString(L"Counter32: %u", number);
        case SSNMPValueType::Counter64:
            return L"Counter64: " + std::to_wstring(value.asUInt64());
        case SSNMPValueType::TimeTicks:
            return FormatString(L"%u", number);
        case SSNMPValueType::IpAddress:
            return L"IpAddress: " + NetSDK::SIPAddress(number).toString();
        case SSNMPValueType::ObjectIdentifier:
            return L"OID: ." + value.asOid().toString();
        case SSNMPValueType::OctetString:
        case SSNMPValueType::BitString:
            for (const std::uint8_t byte : value.getData()) {
                bytes += FormatString(L" %02X", byte);
            }
            return (value.getType() == SSNMPValueType::BitString ? L"BITS:" : L"Hex-STRING:") + bytes;
        default:
            return L"?";
    }
}

struct Recorder : SSNMPCallback {
    int operator()(SSNMPResult result, SSNMPSession* /*session*/, std::int32_t requestId, SSNMPPdu& response) override {
        results.push_back(result);
        lastRequestId = requestId;
        lastName = response.isNull() || response.varBindList().empty() ? SString()
                                                                       : response.varBindList().begin()->oid.toString();
        then();
        return kHandled;
    }

    Results results;
    std::int32_t lastRequestId = 0;
    SString lastName;  // of the first binding of the last PDU
    std::function<void()> then = [] {};
};

// The text of an answer's first value; nothing when there is none.
SString FirstText(const SSNMPPdu& answer) {
    return answer.isNull() || answer.varBindList().empty() ? SString() : answer.varBindList().begin()->value.asString();
}

// The name, the size and the first letter of a value.
std::string Summary(const SSNMPOid& name, const SString& value) {
    return platform::ToUtf8(name.toString() + L" " + std::to_wstring(value.size()) + L" " + value.substr(0, 1)).value();
}

// Sends what a multiplexor asks for on one session, as a search does, and hears what the agent answers.
struct Conversation : SSNMPCallback, SSNMPRequestMultiplexor::SCallback {
    void send(SSNMPSession& session, const std::vector<SSNMPPdu>& pdus) {
        for (const SSNMPPdu& pdu : pdus) {
            ++sent;
            if (const SSNMPResult result = session.sendAsync(pdu, this); result != SSNMPResult::Success) {
                failures.push_back(result);
                mux.cancelRequest(pdu.getRequestId());
            }
        }
    }

    int operator()(SSNMPResult result, SSNMPSession* session, std::int32_t requestId, SSNMPPdu& response) override {
        if (result != SSNMPResult::Success) {
            failures.push_back(result);
            mux.cancelRequest(requestId);
            return kHandled;
        }
        std::vector<SSNMPPdu> followUps;
        mux.processResponse(response, followUps);
        send(*session, followUps);
        return kHandled;
    }

    void onResponse(SSNMPRequestMultiplexor& /*mux*/, SSNMPVarBindIterator first, SSNMPVarBindIterator last) override {
        for (; first != last; ++first) {
            heard.push_back(Summary(first->oid, first->value.asString()));
        }
    }

    void onError(SSNMPRequestMultiplexor& /*mux*/, SSNMPErrorStatus status, const SSNMPOid& oid) override {
        heard.push_back(platform::ToUtf8(FormatString(L"error %d at %ts", status, oid.toString())).value());
    }

    SSNMPRequestMultiplexor mux;
    int sent = 0;
    Results failures;
    lab::Strings heard;
};

class Session : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(framework.initialize()); }

    void runUntilIdle() {
        ASSERT_TRUE(lab::Eventually([&] { return !reactor.run(100); }));
    }

    SInitGuard framework;
    const SSNMPv1SessionSettings patient{L"public", kPatientMs, 2};
    const SSNMPv1SessionSettings hasty{L"public", 50, 2};
    Recorder recorder;
    SSNMPReactor reactor;
    SSNMPSession session;
    SSNMPPdu response;
};

TEST_F(Session, ReadsValuesOfEveryTypeAsSnmpgetDoes) {
    const std::string values[] = {"integer -2147483648",
                                  "integer 2147483647",
                                  "gauge 4294967295",
                                  "counter 2147483648",
                                  "counter64 18446744069414584321",
                                  "timeticks 4000000000",
                                  "ip 192.168.0.1",
                                  "oid 1.3.6.4294967295.0",
                                  "hex 00FF8041",
                                  "null",
                                  "raw 030200A0",
                                  "raw 8000",
                                  "raw 8100",
                                  "raw 8200"};
    lab::Strings names;
    lab::Strings objects;
    for (const std::string& value : values) {
        names.push_back("1.3.6.1.4.1.587.99." + std::to_string(names.size()));
        objects.push_back(names.back() + " " + value);
    }
    const lab::Printer agent({.objects = objects, .script = "healthy"});

    const auto compare = [&](const auto& settings, const std::string& version, const NetSDK::SEndpoint& remote) {
        SSNMPSession conversation;
        ASSERT_EQ(conversation.open(settings, remote), SSNMPResult::Success);
        std::string printed;
        for (const std::string& name : names) {
            ASSERT_EQ(conversation.sendSync(Get(platform::FromUtf8(name).value()), response), SSNMPResult::Success);
            printed += platform::ToUtf8(Print(response.varBindList().begin()->value)).value() + "\n";
        }
        EXPECT_EQ(agent.SnmpRequests().back(), version + " public get " + names.back());

        const std::string peer = (remote.isIPv6() ? "udp6:" : "") + platform::ToUtf8(remote.toString()).value();
        lab::Strings command{"snmpget", "-" + version, "-cpublic", "-m", "", "-Oenvxt", peer};
        command.insert(command.end(), names.begin(), names.end());
        // After the bytes of a bit string it lists the numbers of the bits that are set.
        const lab::Strings tidy{"sed", "-E", "s/ *$//; s/^(BITS: .. ..).*/\\1/"};
        EXPECT_EQ(printed, lab::Output(tidy, lab::Output(command))) << version << " " << peer;
    };
    SSNMPv2cSessionSettings v2c;
    v2c.community = L"public";
    for (const NetSDK::SEndpoint& remote : {At(agent.WideAddress()), At(agent.WideAddress6(), 161)}) {
        compare(patient, "v1", remote);
        compare(v2c, "v2c", remote);
    }
}

TEST_F(Session, AnswerWithAnErrorStatusIsASuccess) {
    const lab::Printer printer;
    ASSERT_EQ(session.open(patient, At(printer.WideAddress())), SSNMPResult::Success);
    EXPECT_EQ(session.open(patient, At(L"198.18.0.99")), SSNMPResult::Misuse);

    ASSERT_EQ(session.sendSync(Get(L"1.3.6.1.9"), response), SSNMPResult::Success);
    EXPECT_EQ(response.getErrorStatus(), SSNMPErrorStatus::NoSuchName);
    EXPECT_EQ(response.getErrorIndex(), 1U);
    NetSDK::SEndpoint sender;
    EXPECT_TRUE(response.getRemoteEndpoint(sender));
    EXPECT_EQ(sender, At(printer.WideAddress(), 161));

    EXPECT_EQ(session.sendSync(response, response), SSNMPResult::Misuse);
    EXPECT_EQ(session.sendAsync(SSNMPPdu(), &recorder), SSNMPResult::Misuse);
    session.close();
    EXPECT_EQ(session.sendSync(Get(), response), SSNMPResult::Misuse);
}

TEST_F(Session, RefusesWhatDoesNotFitTogether) {
    const struct {
        const wchar_t* community;
        const wchar_t* remote;
        const wchar_t* local;
        bool broadcast;
        SSNMPResult result;
    } cases[] = {
        {L"", L"198.18.0.10", L"0.0.0.0", false, SSNMPResult::Misuse},
        {L"\u4E2D\xD800", L"198.18.0.10", L"0.0.0.0", false, SSNMPResult::Misuse},
        {L"public", L"198.18.0.10", L"::", false, SSNMPResult::Misuse},
        {L"public", L"2001:db8::10", L"198.18.0.1", false, SSNMPResult::Misuse},
        {L"public", L"2001:db8::10", L"::", true, SSNMPResult::Misuse},
        {L"public", L"2001:db8::10", L"2001:db8::77", false, SSNMPResult::AddressError},
        {L"public", L"2001:db8::10", L"0.0.0.0", false, SSNMPResult::Success},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(&each - cases);
        const SSNMPv1SessionSettings settings(each.community, 50, 0);
        EXPECT_EQ(session.open(settings, At(each.remote), At(each.local), each.broadcast), each.result);
        EXPECT_EQ(session.isOpen(), each.result == SSNMPResult::Success);
    }
}

// A session that has done with one agent asks the next on the same socket, but only where nothing of the agent before
// could be mistaken for it.
TEST_F(Session, RetargetedSessionAsksAnotherAgentFromTheSameSocket) {
    const auto agents = lab::Printer::StartAll({{.host = 10}, {.host = 11}});
    ASSERT_EQ(session.open(patient, At(agents[0].WideAddress())), SSNMPResult::Success);
    ASSERT_EQ(session.sendSync(Get(), response), SSNMPResult::Success);
    EXPECT_EQ(FirstText(response), L"printer10");
    const NetSDK::SEndpoint local = session.getLocalEndpoint();
    const NetSDK::SEndpoint next(NetSDK::SIPAddress::FromString(agents[1].WideAddress()).value(), 161);
    ASSERT_EQ(session.retarget(next), SSNMPResult::Success);
    EXPECT_EQ(session.getRemoteEndpoint(), next);
    ASSERT_EQ(session.sendSync(Get(), response), SSNMPResult::Success);
    EXPECT_EQ(FirstText(response), L"printer11");
    EXPECT_EQ(session.getLocalEndpoint(), local);

    // Not while a request waits for its answer, nor to another family, a multicast or no port at all.
    ASSERT_EQ(session.sendAsync(Get(), &recorder), SSNMPResult::Success);
    EXPECT_EQ(session.retarget(next), SSNMPResult::Misuse);
    runUntilIdle();
    for (const NetSDK::SEndpoint& elsewhere :
         {At(L"2001:db8::11", 161), At(L"ff02::1", 161), NetSDK::SEndpoint(next.getAddress(), 0)}) {
        EXPECT_EQ(session.retarget(elsewhere), SSNMPResult::Misuse) << platform::ToUtf8(elsewhere.toString()).value();
    }
    session.close();
    EXPECT_EQ(session.retarget(next), SSNMPResult::Misuse);

    // A v3 session knows the engine of the agent that it was opened to, and a broadcast answers to everyone.
    SSNMPSession broadcast;
    ASSERT_EQ(broadcast.open(patient, At(L"255.255.255.255"), NetSDK::SEndpoint(), true), SSNMPResult::Success);
    EXPECT_EQ(broadcast.retarget(next), SSNMPResult::Misuse);
    SSNMPSession secure;
    ASSERT_EQ(secure.open(UserWith(L"long enough"), At(agents[0].WideAddress())), SSNMPResult::Success);
    EXPECT_EQ(secure.retarget(next), SSNMPResult::Misuse);
}

TEST_F(Session, SendsFromAChosenPortAndStillBroadcasts) {
    const lab::Printer printer;
    const struct {
        NetSDK::SEndpoint remote;
        NetSDK::SEndpoint local;
        NetSDK::SEndpoint bound;
    } cases[] = {
        {At(L"255.255.255.255"), At(L"198.18.0.1", 16100), At(L"198.18.0.1", 16100)},
        {At(L"2001:db8::10"), At(L"::", 16101), At(L"::", 16101)},
        {At(L"2001:db8::10"), At(L"0.0.0.0", 16102), At(L"::", 16102)},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(&each - cases);
        ASSERT_EQ(session.open(patient, each.remote, each.local, !each.remote.isIPv6()), SSNMPResult::Success);
        EXPECT_EQ(session.getLocalEndpoint(), each.bound);
        EXPECT_EQ(session.sendSync(Get(), response), SSNMPResult::Success);
        EXPECT_EQ(SSNMPSession().open(patient, each.remote, each.local), SSNMPResult::IoError);
        session.close();
    }
}

TEST_F(Session, V3RefusesWhatItCannotHonour) {
    using Settings = SSNMPv3USMSessionSettings;
    const auto masterKeyOf = [](std::size_t size) {
        return [size](Settings& s) {
            s.user.authKeyForm = SSNMPKeyForm::MasterKey;
            s.user.authKey.resize(size);
        };
    };
    const std::pair<std::function<void(Settings&)>, SSNMPResult> cases[] = {
        {[](Settings& s) { s.user.authProtocol = SSNMPAuthProtocol::HmacSha1; }, SSNMPResult::SecurityError},
        {[](Settings& s) { s.user.securityLevel = SSNMPSecurityLevel::AuthPriv; }, SSNMPResult::SecurityError},
        {[](Settings& s) { s.user.securityLevel = SSNMPSecurityLevel{3}; }, SSNMPResult::Unknown},
        {[](Settings& s) { s.user.authPassPhrase = L"1234567"; }, SSNMPResult::SecurityError},
        {[](Settings& s) { s.user.authPassPhrase = L""; }, SSNMPResult::Misuse},
        {[](Settings& s) { s.user.authPassPhrase += L'\xD800'; }, SSNMPResult::Misuse},
        {[](Settings& s) { s.user.securityName += L'\xD800'; }, SSNMPResult::Misuse},
        {[](Settings& s) { s.securityEngineId = L"1234"; }, SSNMPResult::Misuse},
        {[](Settings& s) { s.contextEngineId.assign(33, L'x'); }, SSNMPResult::Misuse},
        {[](Settings& s) { s.securityEngineId = L"12345"; }, SSNMPResult::Success},
        {masterKeyOf(0), SSNMPResult::Misuse},
        {masterKeyOf(33), SSNMPResult::SecurityError},
        {masterKeyOf(32), SSNMPResult::Success},
    };
    for (const auto& each : cases) {
        Settings settings = UserWith(L"12345678");
        each.first(settings);
        EXPECT_EQ(SSNMPSession().open(settings, At(L"198.18.0.10")), each.second) << &each - cases;
    }
}

TEST_F(Session, V3WorksWithTheRightKeyAndNeverWithAWrongOne) {
    // The engine id, the pass phrase and both keys are the example of RFC 3414, A.3.1.
    const lab::Printer printer(
        {.snmpdConfig = {"exactEngineID 0x000000000000000000000002", "createUser guest", "rouser guest noauth",
                         "createUser admin MD5 maplesyrup", "rouser admin auth"}});
    const auto keyed = [](SSNMPKeyForm form, const auto& key) {
        auto settings = UserWith(L"");
        settings.user.authKeyForm = form;
        settings.user.authKey.assign(key.begin(), key.end());
        return settings;
    };
    const auto master = crypto::HexBytes("9faf3283884e92834ebc9847d8edd963");
    const auto localized = crypto::HexBytes("526f5eed9fcce26f8964c2930787d82b");
    SSNMPv3USMSessionSettings guest;
    guest.user.securityName = L"guest";
    SSNMPv3USMSessionSettings stranger;
    stranger.user.securityName = L"stranger";

    // In this order, each session follows one that had another key.
    const std::pair<SSNMPv3USMSessionSettings, SSNMPResult> cases[] = {
        {UserWith(L"wrong-one"), SSNMPResult::SecurityError},
        {UserWith(L"maplesyrup"), SSNMPResult::Success},
        {UserWith(L"wrong-one"), SSNMPResult::SecurityError},
        {keyed(SSNMPKeyForm::MasterKey, master), SSNMPResult::Success},
        {keyed(SSNMPKeyForm::LocalizedKey, master), SSNMPResult::SecurityError},
        {keyed(SSNMPKeyForm::LocalizedKey, localized), SSNMPResult::Success},
        {guest, SSNMPResult::Success},
        {stranger, SSNMPResult::SecurityError},
    };
    reactor.addSession(session);
    for (const auto& each : cases) {
        SCOPED_TRACE(&each - cases);
        ASSERT_EQ(session.open(each.first, At(printer.WideAddress())), SSNMPResult::Success);
        response.release();
        EXPECT_EQ(session.sendSync(Get(), response), each.second);
        if (each.second == SSNMPResult::Success) {
            ASSERT_FALSE(response.varBindList().empty());
            EXPECT_EQ(response.varBindList().begin()->value.asString(), L"printer10");
        }
        const SSNMPPdu request = Get();
        recorder.results.clear();
        ASSERT_EQ(session.sendAsync(request, &recorder), SSNMPResult::Success);
        runUntilIdle();
        EXPECT_EQ(recorder.results, Results{each.second});
        EXPECT_EQ(recorder.lastRequestId, request.getRequestId());
        session.close();
    }
}

const lab::Strings kAdminUser = {"createUser admin MD5 maplesyrup", "rouser admin auth"};

// The library keeps one record of each user and engine for all sessions, with one key in it. Here each session sends
// after the other has put its key there, so each answer comes while the other session's key is in place.
TEST_F(Session, V3SessionsOfOneUserWithTwoKeysEachSignAndCheckWithTheirOwn) {
    const lab::Printer agent({.snmpdConfig = kAdminUser});
    const SSNMPv3USMSessionSettings keys[] = {UserWith(L"maplesyrup"), UserWith(L"wrong-one")};
    const Results expected[] = {{SSNMPResult::Success}, {SSNMPResult::SecurityError}};
    for (const std::size_t first : {0, 1}) {
        SCOPED_TRACE(first == 0 ? "right key first" : "wrong key first");
        SSNMPSession sessions[2];
        Recorder recorders[2];
        SSNMPReactor shared;
        for (std::size_t index : {first, 1 - first}) {
            ASSERT_EQ(sessions[index].open(keys[index], At(agent.WideAddress())), SSNMPResult::Success);
            shared.addSession(sessions[index]);
            ASSERT_EQ(sessions[index].sendAsync(Get(), &recorders[index]), SSNMPResult::Success);
        }
        ASSERT_TRUE(lab::Eventually([&] { return !shared.run(100); }));
        for (std::size_t index : {0, 1}) {
            EXPECT_EQ(recorders[index].results, expected[index]) << index;
            shared.removeSession(sessions[index]);
        }
    }
}

// As several searches and device-data calls do at once: each thread has its own sessions and reactor, and the
// sessions of one user and engine have either of two keys.
TEST_F(Session, V3SessionsOnThreadsOfTheirOwnKeepTheirKeys) {
    constexpr int kThreads = 4;
    constexpr int kRounds = 20;
    const lab::Printer agent({.snmpdConfig = kAdminUser});
    const SSNMPv3USMSessionSettings keys[] = {UserWith(L"maplesyrup"), UserWith(L"wrong-one")};
    const SSNMPResult outcomes[] = {SSNMPResult::Success, SSNMPResult::SecurityError};
    std::vector<Results> heard(kThreads);
    std::vector<std::thread> threads;
    for (int thread = 0; thread < kThreads; ++thread) {
        threads.emplace_back([&, thread] {
            SSNMPReactor own;
            for (int round = 0; round < kRounds; ++round) {
                SSNMPSession each;
                if (each.open(keys[thread % 2], At(agent.WideAddress())) != SSNMPResult::Success) {
                    heard[thread].push_back(SSNMPResult::Misuse);
                    continue;
                }
                SSNMPPdu answer;
                heard[thread].push_back(each.sendSync(Get(), answer));
                Recorder async;
                own.addSession(each);
                if (each.sendAsync(Get(), &async) == SSNMPResult::Success) {
                    while (own.run(100)) {
                    }
                }
                own.removeSession(each);
                heard[thread].insert(heard[thread].end(), async.results.begin(), async.results.end());
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    for (int thread = 0; thread < kThreads; ++thread) {
        EXPECT_EQ(heard[thread], Results(2 * kRounds, outcomes[thread % 2])) << thread;
    }
}

// An agent that never answers, and tells what kind of message each one that reached it was: "v1", "v2c", "v3" or
// "v3 probe", a v3 message without authentication, as the one that asks for an agent's engine id is.
class SilentAgent {
public:
    SilentAgent() {
        sockaddr_in address{.sin_family = AF_INET};
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        int length = sizeof(address);
        const auto name = reinterpret_cast<sockaddr*>(&address);
        EXPECT_TRUE(m_socket != INVALID_SOCKET && bind(m_socket, name, length) == 0 &&
                    getsockname(m_socket, name, &length) == 0);
        m_port = ntohs(address.sin_port);
        m_reader = std::thread([this] { Read(); });
    }
    ~SilentAgent() {
        m_stop = true;
        m_reader.join();
        closesocket(m_socket);
    }
    SilentAgent(const SilentAgent&) = delete;
    SilentAgent& operator=(const SilentAgent&) = delete;

    std::uint16_t Port() const { return m_port; }

    lab::Strings Heard() const {
        const std::lock_guard lock(m_mutex);
        return m_heard;
    }

private:
    using Bytes = std::span<const std::uint8_t>;

    // A BER element's tag and contents, taken off the front.
    static std::optional<std::pair<std::uint8_t, Bytes>> Take(Bytes& bytes) {
        if (bytes.size() < 2) {
            return std::nullopt;
        }
        std::size_t length = bytes[1];
        std::size_t at = 2;
        if ((length & 0x80) != 0) {
            const std::size_t digits = length & 0x7F;
            if (digits > 2 || bytes.size() < at + digits) {
                return std::nullopt;
            }
            length = 0;
            while (at < 2 + digits) {
                length = length << 8 | bytes[at++];
            }
        }
        if (bytes.size() - at < length) {
            return std::nullopt;
        }
        const std::pair element(bytes[0], bytes.subspan(at, length));
        bytes = bytes.subspan(at + length);
        return element;
    }

    static std::string KindOf(Bytes message) {
        constexpr std::uint8_t kSequence = 0x30;
        constexpr std::uint8_t kInteger = 0x02;
        constexpr std::uint8_t kOctets = 0x04;
        constexpr std::uint8_t kAuthenticated = 0x01;
        const auto whole = Take(message);
        Bytes fields = whole && whole->first == kSequence ? whole->second : Bytes();
        const auto version = Take(fields);
        if (!version || version->first != kInteger || version->second.size() != 1) {
            return "?";
        }
        if (version->second[0] != 3) {
            return version->second[0] == 0 ? "v1" : version->second[0] == 1 ? "v2c" : "?";
        }
        const auto header = Take(fields);
        Bytes headerFields = header && header->first == kSequence ? header->second : Bytes();
        Take(headerFields);  // message id
        Take(headerFields);  // greatest size
        const auto flags = Take(headerFields);
        if (!flags || flags->first != kOctets || flags->second.size() != 1) {
            return "?";
        }
        return (flags->second[0] & kAuthenticated) != 0 ? "v3" : "v3 probe";
    }

    void Read() {
        std::vector<std::uint8_t> buffer(65536);
        while (!m_stop) {
            fd_set readable;
            FD_ZERO(&readable);
            FD_SET(m_socket, &readable);
            timeval wait{.tv_sec = 0, .tv_usec = 50'000};
            if (select(0, &readable, nullptr, nullptr, &wait) != 1) {
                continue;
            }
            const int size = recv(m_socket, reinterpret_cast<char*>(buffer.data()), buffer.size(), 0);
            if (size > 0) {
                const std::lock_guard lock(m_mutex);
                m_heard.push_back(KindOf(Bytes(buffer).first(size)));
            }
        }
    }

    SOCKET m_socket = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    std::uint16_t m_port = 0;
    std::atomic<bool> m_stop = false;
    mutable std::mutex m_mutex;
    lab::Strings m_heard;
    std::thread m_reader;
};

// What a session waits for, an agent's answer or its engine id, it waits for without holding up another thread's
// exchange: no lock that others need is held while it waits.
TEST_F(Session, WaitingForASilentAgentHoldsUpNoOtherThread) {
    const SilentAgent silent;
    const lab::Printer agent({.snmpdConfig = kAdminUser});
    constexpr std::uint32_t kLongWaitMs = 4000;
    std::atomic<int> stillWaiting = 2;
    SSNMPv3USMSessionSettings unanswered = UserWith(L"maplesyrup");
    unanswered.timeoutMs = kLongWaitMs;
    unanswered.retries = 0;
    const auto waitFor = [&](const auto& settings) {
        return std::thread([&, settings] {
            SSNMPSession waiting;
            SSNMPPdu nothing;
            EXPECT_EQ(waiting.open(settings, At(L"127.0.0.1", silent.Port())), SSNMPResult::Success);
            EXPECT_EQ(waiting.sendSync(Get(), nothing), SSNMPResult::Timeout);
            --stillWaiting;
        });
    };
    std::thread waiters[] = {waitFor(SSNMPv1SessionSettings(L"public", kLongWaitMs, 0)), waitFor(unanswered)};
    // The v1 waiter waits for its answer, the v3 one inside the probe for the agent's engine id.
    const lab::Strings inside = {"v1", "v3 probe"};
    const auto heard = [&] {
        lab::Strings kinds = silent.Heard();
        std::ranges::sort(kinds);
        return kinds;
    };
    ASSERT_TRUE(lab::Eventually([&] { return heard() == inside; })) << testing::PrintToString(heard());

    ASSERT_EQ(session.open(UserWith(L"maplesyrup"), At(agent.WideAddress())), SSNMPResult::Success);
    EXPECT_EQ(session.sendSync(Get(), response), SSNMPResult::Success);
    reactor.addSession(session);
    ASSERT_EQ(session.sendAsync(Get(), &recorder), SSNMPResult::Success);
    runUntilIdle();
    EXPECT_EQ(recorder.results, Results{SSNMPResult::Success});
    // Both are where they were all along: neither has given up, nor sent anything more.
    EXPECT_EQ(stillWaiting, 2);
    EXPECT_EQ(heard(), inside);
    for (std::thread& waiter : waiters) {
        waiter.join();
    }
    EXPECT_EQ(heard(), inside) << "the v3 waiter went on past its probe";
}

// Together the objects are larger than the greatest message that we take, so the agent answers tooBig and the request
// is asked again in two halves. The second half is sent while the first is outstanding on the same session.
TEST_F(Session, V3RequestThatTheAgentSplitsIsAnsweredInFull) {
    constexpr int kObjects = 40;
    constexpr std::size_t kValueSize = 1900;
    lab::Strings objects;
    std::vector<SSNMPOid> names;
    lab::Strings expected;
    for (int number = 1; number <= kObjects; ++number) {
        const std::string name = "1.3.6.1.4.1.587.99." + std::to_string(number);
        const std::string value(kValueSize, static_cast<char>('a' + number % 26));
        objects.push_back(name + ".0 text " + value);
        names.push_back(Oid(platform::FromUtf8(name).value()));
        expected.push_back(Summary(Oid(platform::FromUtf8(name + ".0").value()), platform::FromUtf8(value).value()));
    }
    const lab::Printer agent({.objects = objects,
                              .snmpdConfig = {"createUser guest", "rouser guest noauth",
                                              "createUser admin MD5 maplesyrup", "rouser admin auth"}});
    SSNMPv3USMSessionSettings guest;
    guest.user.securityName = L"guest";

    const SSNMPv3USMSessionSettings cases[] = {guest, UserWith(L"maplesyrup")};
    reactor.addSession(session);
    for (const SSNMPv3USMSessionSettings& settings : cases) {
        SCOPED_TRACE(platform::ToUtf8(settings.user.securityName).value());
        Conversation conversation;
        conversation.mux.addRequest(names, &conversation);
        std::vector<SSNMPPdu> whole;
        conversation.mux.getPDUs(whole);
        ASSERT_EQ(session.open(settings, At(agent.WideAddress())), SSNMPResult::Success);
        conversation.send(session, whole);
        runUntilIdle();
        session.close();
        EXPECT_EQ(conversation.failures, Results());
        EXPECT_EQ(conversation.sent, 3);
        EXPECT_TRUE(conversation.mux.isEmpty());
        EXPECT_EQ(conversation.heard, expected);
    }
}

// An agent that has not yet told us its clock meets our first signed request with a report that carries it. The
// library asks again by itself, and the caller hears of the answer alone.
TEST_F(Session, V3ReportThatSetsOurClockIsFollowedByTheAnswerAlone) {
    const std::string engines[] = {"clock-of-async", "clock-of-sync"};
    std::vector<lab::PrinterDescription> descriptions;
    for (const std::string& engine : engines) {
        descriptions.push_back({.host = 10 + static_cast<int>(descriptions.size()),
                                .snmpdConfig = {"exactEngineID 0x" + lab::HexDigits(platform::AsBytes(engine)),
                                                "createUser admin MD5 maplesyrup", "rouser admin auth"},
                                .snmpdModules = "usmStats"});
    }
    const std::vector<lab::Printer> agents = lab::Printer::StartAll(descriptions);
    const auto reportsOf = [](const lab::Printer& agent) {
        return lab::Output(
            {"snmpget", "-v2c", "-cpublic", "-m", "", "-Oqv", agent.Address(), "1.3.6.1.6.3.15.1.1.2.0"});
    };
    reactor.addSession(session);
    for (std::size_t index = 0; index < agents.size(); ++index) {
        const bool isAsync = index == 0;
        SCOPED_TRACE(engines[index]);
        auto settings = UserWith(L"maplesyrup");
        settings.securityEngineId = platform::FromUtf8(engines[index]).value();
        ASSERT_EQ(session.open(settings, At(agents[index].WideAddress())), SSNMPResult::Success);
        if (isAsync) {
            const SSNMPPdu request = Get();
            ASSERT_EQ(session.sendAsync(request, &recorder), SSNMPResult::Success);
            runUntilIdle();
            EXPECT_EQ(recorder.results, Results{SSNMPResult::Success});
            EXPECT_EQ(recorder.lastRequestId, request.getRequestId());
        } else {
            ASSERT_EQ(session.sendSync(Get(), response), SSNMPResult::Success);
            ASSERT_FALSE(response.varBindList().empty());
            EXPECT_EQ(response.varBindList().begin()->value.asString(), L"printer11");
        }
        EXPECT_EQ(reportsOf(agents[index]), "1\n");
        session.close();
    }
}

// The parts of SNMPv3 messages that the tests below send as another host would.
std::string Element(std::uint8_t tag, const std::string& content) {
    std::string element(1, static_cast<char>(tag));
    if (content.size() >= 0x80) {
        element += static_cast<char>(0x82);
        element += static_cast<char>(content.size() >> 8);
    }
    element += static_cast<char>(content.size() & 0xFF);
    return element + content;
}

std::string Number(std::uint32_t value) {
    std::string bytes;
    do {
        bytes.insert(bytes.begin(), static_cast<char>(value & 0xFF));
        value >>= 8;
    } while (value != 0);
    if (static_cast<std::uint8_t>(bytes.front()) >= 0x80) {
        bytes.insert(bytes.begin(), '\0');
    }
    return Element(0x02, bytes);
}

struct Span {
    std::size_t start;
    std::size_t length;
};

// The content of the element at `at`.
Span ContentAt(std::string_view message, std::size_t at) {
    std::size_t length = static_cast<std::uint8_t>(message.at(at + 1));
    std::size_t start = at + 2;
    if (length >= 0x80) {
        const std::size_t digits = length - 0x80;
        length = 0;
        for (std::size_t digit = 0; digit < digits; ++digit) {
            length = length << 8 | static_cast<std::uint8_t>(message.at(start++));
        }
    }
    return {start, length};
}

// The message id of an SNMPv3 message: the first number of the header that follows the version.
std::uint32_t MessageIdOf(std::string_view message) {
    const Span version = ContentAt(message, ContentAt(message, 0).start);
    const Span id = ContentAt(message, ContentAt(message, version.start + version.length).start);
    std::uint32_t value = 0;
    for (std::size_t at = id.start; at < id.start + id.length; ++at) {
        value = value << 8 | static_cast<std::uint8_t>(message.at(at));
    }
    return value;
}

// What an agent whose engine id is `engine` answers to an engine-id probe: a report that it doesn't know ours. With a
// signature, it is signed as from `user`.
std::string EngineReport(std::uint32_t messageId, const std::string& engine, const std::string& user = {},
                         const std::string& signature = {}) {
    const std::string unknownEngineIds = Element(0x06, "\x2B\x06\x01\x06\x03\x0F\x01\x01\x04\x00"s);
    const std::string binding = Element(0x30, unknownEngineIds + Element(0x41, "\x01"));
    const std::string report = Element(0xA8, Number(0) + Number(0) + Number(0) + Element(0x30, binding));
    const std::string security = Element(0x30, Element(0x04, engine) + Number(1) + Number(1) + Element(0x04, user) +
                                                   Element(0x04, signature) + Element(0x04, ""));
    const std::string flags = signature.empty() ? "\x00"s : "\x01"s;
    const std::string header = Element(0x30, Number(messageId) + Number(65507) + Element(0x04, flags) + Number(3));
    return Element(0x30, Number(3) + header + Element(0x04, security) +
                             Element(0x30, Element(0x04, engine) + Element(0x04, "") + report));
}

decltype(&sendto) g_sendto = nullptr;  // the system's own

void FindTheSystemsSendTo() {
    const FARPROC found = GetProcAddress(GetModuleHandleW(L"ws2_32.dll"), "sendto");
    g_sendto = reinterpret_cast<decltype(&sendto)>(reinterpret_cast<void*>(found));
}

// Where in an SNMPv3 message the element at `at` ends.
std::size_t After(std::string_view message, std::size_t at) {
    const Span content = ContentAt(message, at);
    return content.start + content.length;
}

// Whether an SNMPv3 message is signed: the first of its flags, in the header that follows the version.
bool IsSigned(std::string_view message) {
    constexpr std::uint8_t kAuthenticated = 0x01;
    const std::size_t header = After(message, ContentAt(message, 0).start);
    const std::size_t flags = After(message, After(message, ContentAt(message, header).start));
    return (static_cast<std::uint8_t>(message.at(ContentAt(message, flags).start)) & kAuthenticated) != 0;
}

// Where the tag of an SNMPv3 message's PDU stands: behind the version, the header and the security parameters, and in
// the scoped PDU behind the context's engine id and name.
std::size_t PduTagAt(std::string_view message) {
    std::size_t at = ContentAt(message, 0).start;
    for (int field = 0; field < 3; ++field) {
        at = After(message, at);
    }
    return After(message, After(message, ContentAt(message, at).start));
}

// What another host answers to a message that we send, or nothing.
using StrangerAnswer = std::string (*)(std::string_view sent);
StrangerAnswer g_strangerAnswer = nullptr;
int g_strangerAnswers = 0;  // sent so far

const char kStrangerEngine[] = "stranger-engine";
const char kEngineOfTen[] = "engine-of-ten";

// Sends the message, and makes another host of the lab, the test's own machine, answer it first.
int WSAAPI SendAndLetAStrangerAnswer(SOCKET socket, const char* bytes, int size, int flags, const sockaddr* to,
                                     int toLength) {
    const int sent = g_sendto(socket, bytes, size, flags, to, toLength);
    const std::string answer =
        g_strangerAnswer != nullptr ? g_strangerAnswer({bytes, static_cast<std::size_t>(size)}) : std::string();
    if (!answer.empty()) {
        ++g_strangerAnswers;
        sockaddr_in asking{};
        int length = sizeof(asking);
        getsockname(socket, reinterpret_cast<sockaddr*>(&asking), &length);
        asking.sin_addr.s_addr = htonl(0xC6120001);  // 198.18.0.1
        const SOCKET stranger = ::socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
        sockaddr_in from{.sin_family = AF_INET};
        from.sin_addr.s_addr = asking.sin_addr.s_addr;
        bind(stranger, reinterpret_cast<const sockaddr*>(&from), sizeof(from));
        g_sendto(stranger, answer.data(), static_cast<int>(answer.size()), 0,
                 reinterpret_cast<const sockaddr*>(&asking), sizeof(asking));
        closesocket(stranger);
    }
    return sent;
}

// Asks host 10's agent for its name as user "admin", synchronously and then asynchronously on a new session each
// time, while another host answers first what `stranger` answers. Only the agent's answer counts, and the stranger
// has answered once.
void ExpectOnlyTheAgentsAnswer(SSNMPSession& session, SSNMPReactor& reactor, const lab::Printer& agent,
                               StrangerAnswer stranger) {
    const platform::ScopeExit quiet([] { g_strangerAnswer = nullptr; });
    for (const bool isAsync : {false, true}) {
        SCOPED_TRACE(isAsync ? "async" : "sync");
        ASSERT_EQ(session.open(UserWith(L"maplesyrup"), At(agent.WideAddress())), SSNMPResult::Success);
        g_strangerAnswer = stranger;
        g_strangerAnswers = 0;
        if (isAsync) {
            Recorder recorder;
            EXPECT_EQ(session.sendAsync(Get(), &recorder), SSNMPResult::Success);
            EXPECT_TRUE(lab::Eventually([&] { return !reactor.run(100); }));
            EXPECT_EQ(recorder.results, Results{SSNMPResult::Success});
        } else {
            SSNMPPdu answer;
            EXPECT_EQ(session.sendSync(Get(), answer), SSNMPResult::Success);
            EXPECT_EQ(FirstText(answer), L"printer10");
        }
        EXPECT_EQ(g_strangerAnswers, 1);
        session.close();
    }
}

// A stranger with an engine of its own, who answers the question for an agent's engine id.
std::string StrangersEngineReport(std::string_view sent) {
    return IsSigned(sent) ? std::string() : EngineReport(MessageIdOf(sent), kStrangerEngine);
}

// A session that doesn't know its agent's engine id asks the agent for it first. Here another host answers that
// question before the agent does, with an engine of its own.
TEST_F(Session, V3EngineIdComesOnlyFromTheAgentAsked) {
    const std::string engine = kEngineOfTen;
    lab::Strings config = {"exactEngineID 0x" + lab::HexDigits(platform::AsBytes(engine))};
    config.insert(config.end(), kAdminUser.begin(), kAdminUser.end());
    const lab::Printer agent({.snmpdConfig = config, .answerDelayMs = 200});
    FindTheSystemsSendTo();
    lab::ImportRedirection imports(GetModuleHandleW(nullptr));
    imports.Redirect<decltype(sendto)>("sendto", SendAndLetAStrangerAnswer);
    reactor.addSession(session);
    ExpectOnlyTheAgentsAnswer(session, reactor, agent, StrangersEngineReport);
    const SNetSnmpLock lock;
    char name[] = "admin";
    std::string own = engine;
    EXPECT_NE(usm_get_user(reinterpret_cast<u_char*>(own.data()), own.size(), name), nullptr);
    std::string stranger = kStrangerEngine;
    EXPECT_EQ(usm_get_user(reinterpret_cast<u_char*>(stranger.data()), stranger.size(), name), nullptr);
}

// Another host signs as our user of the agent's engine, which it can learn from any of our messages, but with a
// signature that it cannot know, as it answers the question for the agent's engine id.
std::string ForgedEngineReport(std::string_view sent) {
    constexpr std::size_t kSignatureSize = 12;
    return IsSigned(sent) ? std::string()
                          : EngineReport(MessageIdOf(sent), kEngineOfTen, "admin", std::string(kSignatureSize, '\0'));
}

// Another host turns our signed request into its answer, whose signature no longer fits.
std::string ForgedAnswer(std::string_view sent) {
    constexpr char kResponse = static_cast<char>(0xA2);
    if (!IsSigned(sent)) {
        return {};
    }
    std::string forged(sent);
    forged.at(PduTagAt(forged)) = kResponse;
    return forged;
}

// The library checks a message's signature as it parses it, and when that fails it hands the message to the session's
// own callback there and then, before anything else has seen whom it is from; an exchange waits on that callback. A
// message whose signature fails is anyone's to forge, and neither of these is an answer: the agent's, which comes
// after them, is.
TEST_F(Session, V3MessageWhoseSignatureFailsIsNoAnswer) {
    lab::Strings config = {"exactEngineID 0x" + lab::HexDigits(platform::AsBytes(std::string_view(kEngineOfTen)))};
    config.insert(config.end(), kAdminUser.begin(), kAdminUser.end());
    const lab::Printer agent({.snmpdConfig = config, .answerDelayMs = 200});
    // So that the library knows the user of that engine, and checks what comes signed as from them.
    ASSERT_EQ(session.open(UserWith(L"maplesyrup"), At(agent.WideAddress())), SSNMPResult::Success);
    ASSERT_EQ(session.sendSync(Get(), response), SSNMPResult::Success);
    session.close();

    FindTheSystemsSendTo();
    lab::ImportRedirection imports(GetModuleHandleW(nullptr));
    imports.Redirect<decltype(sendto)>("sendto", SendAndLetAStrangerAnswer);
    const std::pair<const char*, StrangerAnswer> forgeries[] = {{"report to the probe", ForgedEngineReport},
                                                                {"answer to the request", ForgedAnswer}};
    reactor.addSession(session);
    for (const auto& [name, forgery] : forgeries) {
        SCOPED_TRACE(name);
        ExpectOnlyTheAgentsAnswer(session, reactor, agent, forgery);
    }
}

int g_sends = 0;
bool g_dropsSends = false;

int WSAAPI CountAndMaybeDrop(SOCKET socket, const char* bytes, int size, int flags, const sockaddr* to, int toLength) {
    ++g_sends;
    return g_dropsSends ? size : g_sendto(socket, bytes, size, flags, to, toLength);
}

// The library signs each try of a request with the key in the user record that all sessions of one user and engine
// share. A time-out step walks all of a session's requests and lets go of the library's lock for each callback, as
// one that ends a request; meanwhile another thread may put its own key there. Here the callback does.
TEST_F(Session, V3RetryAfterACallbackIsSignedWithTheSessionsOwnKey) {
    const lab::Printer agent({.snmpdConfig = kAdminUser});
    constexpr std::uint32_t kAttemptMs = 300;
    auto right = UserWith(L"maplesyrup");
    right.timeoutMs = kAttemptMs;
    right.retries = 1;
    ASSERT_EQ(session.open(right, At(agent.WideAddress())), SSNMPResult::Success);
    ASSERT_EQ(session.sendSync(Get(), response), SSNMPResult::Success);  // so that the engine and its clock are known
    SSNMPSession other;
    ASSERT_EQ(other.open(UserWith(L"wrong-one"), At(agent.WideAddress())), SSNMPResult::Success);
    ASSERT_EQ(other.sendSync(Get(), response), SSNMPResult::SecurityError);

    FindTheSystemsSendTo();
    lab::ImportRedirection imports(GetModuleHandleW(nullptr));
    imports.Redirect<decltype(sendto)>("sendto", CountAndMaybeDrop);
    g_sends = 0;
    g_dropsSends = true;
    Recorder ended;
    Recorder others;
    ended.then = [&] {
        g_dropsSends = false;
        EXPECT_EQ(other.sendAsync(Get(), &others), SSNMPResult::Success);
    };
    reactor.addSession(session);
    ASSERT_EQ(session.sendAsync(Get(), &ended), SSNMPResult::Success);
    ASSERT_TRUE(lab::Eventually([&] {
        reactor.run(10);
        return g_sends == 2;
    }));
    // This one's first try is due when the other request's last one has timed out, in the same step.
    ASSERT_EQ(session.sendAsync(Get(), &recorder), SSNMPResult::Success);
    Sleep(2 * kAttemptMs);
    runUntilIdle();
    EXPECT_EQ(ended.results, Results{SSNMPResult::Timeout});
    EXPECT_EQ(recorder.results, Results{SSNMPResult::Success});
    EXPECT_EQ(g_sends, 5);
}

// A megabyte of hashing turns a pass phrase into a key; it needs none of what the library's lock guards.
TEST_F(Session, V3KeyIsDerivedWhileAnotherThreadHoldsTheLibrarysLock) {
    std::promise<void> held;
    std::promise<void> done;
    std::thread holder([&] {
        const SNetSnmpLock lock;
        held.set_value();
        done.get_future().wait();
    });
    held.get_future().wait();
    snmp_session parameters{};
    Inner::SSecurityTexts texts;
    auto derived = std::async(std::launch::async,
                              [&] { return Inner::SetSessionSecurity(UserWith(L"maplesyrup"), texts, parameters); });
    const bool isDerivedMeanwhile = derived.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    done.set_value();
    holder.join();
    EXPECT_TRUE(isDerivedMeanwhile);
    ASSERT_EQ(derived.get(), SSNMPResult::Success);
    // The master key of RFC 3414, A.3.1.
    EXPECT_EQ(lab::HexDigits({parameters.securityAuthKey, parameters.securityAuthKeyLen}),
              "9faf3283884e92834ebc9847d8edd963");
}

TEST_F(Session, SilentAgentIsAskedAgainAndTimesOutOnce) {
    const lab::Printer agent({.script = "silent"});
    ASSERT_EQ(session.open(hasty, At(agent.WideAddress())), SSNMPResult::Success);
    EXPECT_EQ(session.sendSync(Get(), response), SSNMPResult::Timeout);

    reactor.addSession(session);
    EXPECT_FALSE(reactor.run(kPatientMs));
    ASSERT_EQ(session.sendAsync(Get(), &recorder), SSNMPResult::Success);
    EXPECT_TRUE(reactor.run(1));
    runUntilIdle();
    EXPECT_EQ(recorder.results, Results{SSNMPResult::Timeout});
    EXPECT_TRUE(lab::Eventually([&] { return agent.SnmpRequests().size() == 6; }));
}

TEST_F(Session, FailedRetransmissionIsDeliveredOnceAndAFailedSendNever) {
    ASSERT_EQ(session.open(hasty, At(L"198.18.7.7")), SSNMPResult::Success);
    reactor.addSession(session);
    ASSERT_EQ(session.sendAsync(Get(), &recorder), SSNMPResult::Success);
    lab::Output({"ip", "route", "add", "unreachable", "198.18.7.7"});
    const platform::ScopeExit restore([] { lab::Run({"ip", "route", "delete", "unreachable", "198.18.7.7"}); });
    runUntilIdle();
    EXPECT_EQ(session.sendAsync(Get(), &recorder), SSNMPResult::IoError);
    EXPECT_EQ(session.sendSync(Get(), response), SSNMPResult::IoError);
    EXPECT_EQ(recorder.results, Results{SSNMPResult::IoError});
}

int g_sendCalls = 0;

int WSAAPI LoseTheNetworkAfterOneSend(SOCKET /*socket*/, const char* /*bytes*/, int size, int /*flags*/,
                                      const sockaddr* /*to*/, int /*toLength*/) {
    WSASetLastError(WSAENETUNREACH);
    return ++g_sendCalls == 1 ? size : SOCKET_ERROR;
}

TEST_F(Session, FailedRetransmissionsOfASynchronousRequestRunOutAsATimeOut) {
    ASSERT_EQ(session.open(hasty, At(L"198.18.0.99"), At(L"198.18.0.1")), SSNMPResult::Success);
    lab::ImportRedirection imports(GetModuleHandleW(nullptr));
    imports.Redirect<decltype(sendto)>("sendto", LoseTheNetworkAfterOneSend);
    g_sendCalls = 0;
    EXPECT_EQ(session.sendSync(Get(), response), SSNMPResult::Timeout);
    EXPECT_EQ(g_sendCalls, 3);
}

// The callback that waits for a synchronous request's answer also hears what others send us, bearing any request id
// that they like: requests and notifications, and answers from other hosts. Here each comes first, bearing the
// request's id, and none of them is its answer: the one that the agent asked sends after them is.
TEST_F(Session, SynchronousRequestTakesOnlyAnAnswerFromTheAgentAsked) {
    const std::string scripts[] = {"sends_first get", "sends_first set", "sends_first trap2",
                                   "stranger_answers_first 1013"};
    SSNMPv2cSessionSettings v2c;
    v2c.community = patient.community;
    v2c.timeoutMs = patient.timeoutMs;
    int host = 10;
    for (const std::string& script : scripts) {
        SCOPED_TRACE(script);
        const lab::Printer agent({.host = host, .script = script});
        ASSERT_EQ(session.open(v2c, At(agent.WideAddress())), SSNMPResult::Success);
        SSNMPPdu answer;
        EXPECT_EQ(session.sendSync(Get(), answer), SSNMPResult::Success);
        EXPECT_EQ(FirstText(answer), L"printer" + std::to_wstring(host));
        EXPECT_EQ(agent.SnmpRequests().size(), 1U);
        session.close();
        ++host;
    }
}

// A report exists only in SNMPv3. Whatever a v1 or v2c agent reports, even that our clock is off, which the library
// would answer by asking again at once and counting a try, the request goes on as though nothing had come: it is asked
// again only as its time-outs fall due, and ends with its answer or its last time-out.
TEST_F(Session, ReportOnAV1OrV2cSessionIsNoAnswerOfAnyKind) {
    constexpr std::uint32_t kAttemptMs = 800;
    const SSNMPv1SessionSettings v1{L"public", kAttemptMs, 1};
    SSNMPv2cSessionSettings v2c;
    v2c.community = v1.community;
    v2c.timeoutMs = v1.timeoutMs;
    v2c.retries = v1.retries;
    const struct {
        std::string script;
        SSNMPResult result;
        const wchar_t* name;  // of what the callback gets
    } cases[] = {
        {"out_of_time 1", SSNMPResult::Success, L"1.3.6.1.2.1.1.5.0"},
        {"out_of_time 100", SSNMPResult::Timeout, L""},
        {"reports unknown_user", SSNMPResult::Timeout, L""},
    };
    reactor.addSession(session);
    int host = 10;
    for (const auto& [script, result, name] : cases) {
        for (const bool isV2c : {false, true}) {
            SCOPED_TRACE(script + (isV2c ? " v2c" : " v1"));
            const lab::Printer agent({.host = host++, .script = script});
            recorder.results.clear();
            const auto opened =
                isV2c ? session.open(v2c, At(agent.WideAddress())) : session.open(v1, At(agent.WideAddress()));
            ASSERT_EQ(opened, SSNMPResult::Success);
            ASSERT_EQ(session.sendAsync(Get(), &recorder), SSNMPResult::Success);
            reactor.run(kAttemptMs / 2);
            EXPECT_EQ(agent.SnmpRequests().size(), 1U);
            EXPECT_EQ(recorder.results, Results());
            runUntilIdle();
            EXPECT_EQ(recorder.results, Results{result});
            EXPECT_EQ(recorder.lastName, name);
            EXPECT_EQ(agent.SnmpRequests().size(), 2U);
            EXPECT_EQ(session.sendSync(Get(), response), result);
            session.close();
        }
    }
}

TEST_F(Session, ClosingNeverReachesACallback) {
    ASSERT_EQ(session.open(patient, At(L"198.18.0.99")), SSNMPResult::Success);
    ASSERT_EQ(session.sendAsync(Get(), &recorder), SSNMPResult::Success);
    session.close();
    EXPECT_EQ(recorder.results, Results());
}

// A reactor holds a session's time-outs for as long as the buffer that was asked for takes to read.
TEST_F(Session, SessionOpenedAgainHasTheSystemsReceiveBuffer) {
    constexpr int kLargeBuffer = 4 << 20;
    ASSERT_EQ(session.open(patient, At(L"198.18.0.99")), SSNMPResult::Success);
    session.setReceiveBufferSize(kLargeBuffer);
    EXPECT_EQ(session.getReceiveBufferSize(), kLargeBuffer);
    session.close();
    ASSERT_EQ(session.open(patient, At(L"198.18.0.99")), SSNMPResult::Success);
    EXPECT_EQ(session.getReceiveBufferSize(), 0);
}

TEST_F(Session, CallbackMayAddAndRemoveSessionsOfItsReactor) {
    const lab::Printer printer;
    Recorder lateRecorder;
    SSNMPSession late;
    recorder.then = [&] {
        EXPECT_TRUE(reactor.removeSession(session));
        late.open(patient, At(printer.WideAddress()));
        late.sendAsync(Get(), &lateRecorder);
        reactor.addSession(late);
    };
    ASSERT_EQ(session.open(patient, At(printer.WideAddress())), SSNMPResult::Success);
    ASSERT_EQ(session.sendAsync(Get(), &recorder), SSNMPResult::Success);
    reactor.addSession(session);
    runUntilIdle();
    EXPECT_EQ(lateRecorder.results, Results{SSNMPResult::Success});
    EXPECT_FALSE(reactor.removeSession(session));
}

// Both sessions have answers waiting when the round begins, so the dropped one is read in the same round, before or
// after the one whose callback drops it. Once dropped it hears nothing more: once closed, its handle is gone, also
// when it is opened again.
TEST_F(Session, SessionThatAnotherSessionsCallbackDropsIsReadNoMoreInThatRound) {
    const lab::Printer printer;
    const struct {
        const char* what;
        bool removed;
        bool closed;
        bool reopened;
    } cases[] = {
        {"removed", true, false, false},
        {"removed and closed", true, true, false},
        {"closed and opened again", false, true, true},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.what);
        SSNMPReactor round;
        SSNMPSession dropping;
        SSNMPSession dropped;
        Recorder droppedRecorder;
        std::optional<std::size_t> heardBeforeDrop;
        recorder.then = [&] {
            heardBeforeDrop = droppedRecorder.results.size();
            if (each.removed) {
                EXPECT_TRUE(round.removeSession(dropped));
            }
            if (each.closed) {
                dropped.close();
            }
            if (each.reopened) {
                EXPECT_EQ(dropped.open(patient, At(printer.WideAddress())), SSNMPResult::Success);
            }
        };
        ASSERT_EQ(dropped.open(patient, At(printer.WideAddress())), SSNMPResult::Success);
        ASSERT_EQ(dropping.open(patient, At(printer.WideAddress())), SSNMPResult::Success);
        // The agent answers in the order asked: once the last answer is there, the others are too.
        for (SSNMPSession* const sender : {&dropped, &dropped, &dropping}) {
            ASSERT_EQ(sender->sendAsync(Get(), sender == &dropped ? &droppedRecorder : &recorder),
                      SSNMPResult::Success);
        }
        ASSERT_TRUE(lab::Eventually([&] {
            fd_set sockets{};
            FD_SET(Inner::SocketOf(dropping.getHandle()), &sockets);
            timeval none{};
            return select(0, &sockets, nullptr, nullptr, &none) == 1;
        }));
        round.addSession(dropped);
        round.addSession(dropping);
        round.run(kPatientMs / 4);
        ASSERT_TRUE(heardBeforeDrop.has_value());
        EXPECT_EQ(droppedRecorder.results.size(), *heardBeforeDrop);
        recorder.results.clear();
    }
}

TEST_F(Session, ReactorServesSixtyFourSessionsAndIgnoresMore) {
    const lab::Printer printer;
    std::list<SSNMPSession> sessions(65);
    for (SSNMPSession& each : sessions) {
        ASSERT_EQ(each.open(patient, At(printer.WideAddress())), SSNMPResult::Success);
        ASSERT_EQ(each.sendAsync(Get(), &recorder), SSNMPResult::Success);
        reactor.addSession(each);
    }
    runUntilIdle();
    EXPECT_EQ(recorder.results, Results(64, SSNMPResult::Success));
}

}  // namespace
}  // namespace QuorvelFramework::SNMPSDK2
