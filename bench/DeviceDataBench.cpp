// What a host pays for one SNMP value through the DLL, against net-snmp used directly.
#include <scoutwin.h>

#include <stdexcept>

#include "Cmn/SNMPSDK2/NetSnmp.h"
#include "Cmn/SNMPSDK2/NetSnmpLibrary.h"
#include "bench/Measure.h"
#include "lab/Printer.h"

namespace {

constexpr int kRuns = 300;
constexpr int kTimeoutMs = 3000;

void Require(bool succeeded) {
    if (!succeeded) {
        throw std::runtime_error("a request failed");
    }
}

void BareGet() {
    constexpr oid kSysName[] = {1, 3, 6, 1, 2, 1, 1, 5, 0};
    char peer[] = "udp:198.18.0.10";
    u_char community[] = "public";
    netsnmp_session settings{};
    snmp_sess_init(&settings);
    settings.peername = peer;
    settings.version = SNMP_VERSION_1;
    settings.community = community;
    settings.community_len = sizeof(community) - 1;

    void* session = snmp_sess_open(&settings);
    Require(session != nullptr);
    netsnmp_pdu* request = snmp_pdu_create(SNMP_MSG_GET);
    snmp_add_null_var(request, kSysName, std::size(kSysName));
    netsnmp_pdu* response = nullptr;
    Require(snmp_sess_synch_response(session, request, &response) == STAT_SUCCESS);
    snmp_free_pdu(response);
    snmp_sess_close(session);
}

void ExportGet() {
    HGLOBAL text = nullptr;
    Require(GetSNMPValueString(L"198.18.0.10", L"1.3.6.1.2.1.1.5.0", L"public", 0, kTimeoutMs, &text) ==
            DEVICEPROTOCOL_SUCCESS);
    FreeData(&text);
}

void ReadDeviceId(int policy) {
    HGLOBAL text = nullptr;
    Require(GetStringDataviaNetwork(SCOUTWIN_ITEM_DEVICE_ID, L"198.18.0.11", SCOUTWIN_KEY_MODEL, L"X1", policy, 0,
                                    L"Bench", L"public", 0, kTimeoutMs, 0, &text) == SCOUTWIN_OK);
    FreeData(&text);
}

}  // namespace

int main() {
    lab::RequireLab();
    const lab::Printer printer({.host = 10});
    const lab::Printer counting({.host = 11, .script = "healthy"});

    const double exported = bench::MedianSeconds(kRuns, ExportGet);
    // The DLL has started the sockets; this starts the program's own copy of net-snmp.
    const QuorvelFramework::SNMPSDK2::SNetSnmpLock library;
    bench::ReportRatio("GetSNMPValueString / net-snmp open, get and close", exported,
                       bench::MedianSeconds(kRuns, BareGet), 5);

    ReadDeviceId(SCOUTWIN_POLICY_DEVICE_ONLY);
    const size_t before = counting.SnmpRequests().size();
    const double cached = bench::MedianSeconds(kRuns, [] { ReadDeviceId(SCOUTWIN_POLICY_CACHE_ONLY); });
    const size_t sent = counting.SnmpRequests().size() - before;
    std::printf("%-58s %9.3f ms, %u packets (none: %s)\n", "A read of the cache alone", cached * 1000, sent,
                sent == 0 ? "met" : "MISSED");
    return 0;
}
