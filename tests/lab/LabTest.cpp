/*
 * Tests the lab itself, so that other tests can rely on its printers, relay, scripted agents and
 * web server. Most checks start a lab::Printer and question it with a Linux program through
 * lab::Run or lab::Output; one uses the Net-SNMP library inside this process instead. A printer
 * leaves the network at the end of its scope, which lets the tests use the default host 10 again
 * and again.
 */
#include "lab/Lab.h"

#include <gmock/gmock.h>

#include "lab/Printer.h"
#include "platform/ScopeExit.h"
#include "platform/Windows.h"

#include <net-snmp/net-snmp-config.h>

#include <net-snmp/net-snmp-includes.h>

namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

constexpr char kSysDescr[] = "1.3.6.1.2.1.1.1.0";

// The exit status is ignored on purpose: a printer that does not answer gives an empty string,
// which the tests compare with "". A text value comes with quotes and a newline.
std::string SnmpGet(const std::string& peer, const std::string& name) {
    return lab::Run({"snmpget", "-v2c", "-cpublic", "-Oqv", "-t1", "-r1", peer, name}).output;
}

// Takes the peer by value because the session settings want a pointer to characters that may be
// changed.
std::string ReadSysDescrWithLibrary(std::string peer) {
    SOCK_STARTUP;
    std::string community = "public";
    netsnmp_session settings;
    snmp_sess_init(&settings);
    settings.peername = peer.data();
    settings.version = SNMP_VERSION_1;
    settings.community = reinterpret_cast<u_char*>(community.data());
    settings.community_len = community.size();
    void* session = snmp_sess_open(&settings);
    const platform::ScopeExit closeSession([session] { snmp_sess_close(session); });

    const oid name[] = {1, 3, 6, 1, 2, 1, 1, 1, 0};
    netsnmp_pdu* request = snmp_pdu_create(SNMP_MSG_GET);
    snmp_add_null_var(request, name, std::size(name));
    netsnmp_pdu* response = nullptr;
    // The library disposes of the request itself; only the response is left to free. It is freed
    // before the session closes, since its guard is declared later.
    if (snmp_sess_synch_response(session, request, &response) != STAT_SUCCESS) {
        return {};
    }
    const platform::ScopeExit freeResponse([response] { snmp_free_pdu(response); });
    // The value has no terminating zero, so its length must be passed along.
    return {reinterpret_cast<char*>(response->variables->val.string), response->variables->val_len};
}

TEST(Lab, WindowsProgramReadsAPrinterThroughTheCrossBuiltLibrary) {
    const lab::Printer printer({.model = "X7"});
    EXPECT_EQ(ReadSysDescrWithLibrary(printer.Address()), "Quorvel X7");
    EXPECT_EQ(ReadSysDescrWithLibrary("udp6:[" + printer.Address6() + "]"), "Quorvel X7");
}

TEST(Lab, HasNoGateway) {
    // A route through a gateway is printed with "via", a direct one without. Output throws if ip
    // fails, so an error can't pass for a missing gateway.
    EXPECT_THAT(lab::Output({"ip", "route"}) + lab::Output({"ip", "-6", "route"}), Not(HasSubstr("via")));
}

TEST(Lab, PrinterMovesStopsAndIsReplaced) {
    lab::Printer printer({.host = 20, .link = 1, .model = "Old"});
    printer.MoveTo(21);
    EXPECT_EQ(SnmpGet("198.19.0.20", kSysDescr), "");
    EXPECT_EQ(SnmpGet("198.19.0.21", kSysDescr), "\"Quorvel Old\"\n");
    printer.Stop();
    EXPECT_EQ(SnmpGet("198.19.0.21", kSysDescr), "");
    const lab::Printer replacement({.host = 21, .link = 1, .model = "New", .hostName = "new.example"});
    EXPECT_EQ(SnmpGet("new.example", kSysDescr), "\"Quorvel New\"\n");
}

// snmpget waits a second for an answer, so an answer held back longer never reaches it.
TEST(Lab, RelayHoldsEveryAnswerBackByItsDelay) {
    const auto sysDescr = [](const std::string& peer) {
        // One attempt only, unlike SnmpGet: with a retry the program would listen for about two
        // seconds, and an answer after 1500 ms could still arrive in time.
        return lab::Run({"snmpget", "-v2c", "-cpublic", "-Oqv", "-t1", "-r0", peer, kSysDescr}).output;
    };
    const lab::Printer printer({.model = "X7", .answerDelayMs = 300});
    const lab::Printer scripted({.host = 11, .model = "X8", .script = "healthy", .answerDelayMs = 300});
    for (const std::string& peer : {printer.Address(), "udp6:[" + printer.Address6() + "]", scripted.Address()}) {
        EXPECT_THAT(sysDescr(peer), HasSubstr("Quorvel X")) << peer;
    }
    printer.AnswerLate(1500);
    EXPECT_EQ(sysDescr(printer.Address()), "");
    printer.AnswerLate(0);
    EXPECT_EQ(sysDescr(printer.Address()), "\"Quorvel X7\"\n");
}

TEST(Lab, ScriptedAgentServesWhatSnmpdServes) {
    const auto walk = [](const std::string& script) {
        // The printer ends with each call, so both walks can use host 10. The object tests two
        // edges: 4294967295 is the largest 32-bit part of an OID, and -129 the first negative
        // integer that needs two bytes.
        const lab::Printer printer({.objects = {"1.3.6.1.4.1.4294967295.1 integer -129"}, .script = script});
        return lab::Output({"snmpwalk", "-v1", "-cpublic", printer.Address(), "1.3.6.1.4"});
    };
    EXPECT_THAT(walk(""), testing::AllOf(HasSubstr("-129"), walk("healthy")));

    const lab::Printer silent({.script = "silent"});
    EXPECT_EQ(SnmpGet(silent.Address(), kSysDescr), "");
    // SnmpGet allows one retry, so a silent agent sees the same question twice.
    EXPECT_THAT(silent.SnmpRequests(), testing::AllOf(testing::SizeIs(2), testing::Each(HasSubstr("v2c public get"))));
}

TEST(Lab, WebServerAnswersOverHttpAndHttps) {
    const lab::Printer printer({.web = "http https"});
    printer.Serve("/page", {.body = "hello", .framing = "chunked"});
    // Runs in Python on the Linux side. It accepts the server's certificate unchecked and prints
    // the body without a newline, so the output can be compared exactly.
    const std::string fetch =
        "import ssl, sys, urllib.request as r\n"
        "print(r.urlopen(sys.argv[1], context=ssl._create_unverified_context()).read().decode(), end='')";
    for (const std::string scheme : {"http", "https"}) {
        EXPECT_EQ(lab::Output({"python3", "-c", fetch, scheme + "://" + printer.Address() + "/page"}), "hello");
    }
    const auto scheme = [](const char* name) { return testing::Field(&lab::WebRequest::scheme, name); };
    EXPECT_THAT(printer.WebRequests(), ElementsAre(scheme("http"), scheme("https")));
}

}  // namespace
