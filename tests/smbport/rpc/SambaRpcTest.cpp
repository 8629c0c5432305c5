#include <gmock/gmock.h>

#include <functional>
#include <map>

#include "lab/Hex.h"
#include "smbport/rpc/Binding.h"
#include "smbport/rpc/ServerService.h"
#include "smbport/rpc/SpoolerService.h"
#include "smbport/rpc/WorkstationService.h"
#include "smbport/support/Capture.h"

namespace rpc::test {
namespace {

using testing::ElementsAre;
using testing::Pair;

class RpcWithSamba : public testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(m_client.Connect("IPC$"), smb::kOk); }

    smbtest::StartedPort m_port;
    smbtest::SambaServer m_server{
        "server string = Second floor\n[B\u00FCro \u6771]\npath = /run\ncomment = 5 \u20AC\n"};
    smbtest::Client m_client;
};

TEST_F(RpcWithSamba, ServerServiceListsTheSharesAndNamesTheServer) {
    Binding binding(m_client, kServerService);

    mslm_SHARE_INFO_1_result none{};
    mslm_NetShareEnum shares{.level = 1, .result = {1, {.bufptr1 = &none}}, .prefmaxlen = 0xFFFFFFFF};
    ASSERT_EQ(binding.Call(15, &shares), 0U);
    ASSERT_EQ(shares.status, 0U);
    std::map<std::string, std::string> remarks;
    const mslm_SHARE_INFO_1_result& list = *shares.result.bufptr.bufptr1;
    for (const mslm_SHARE_INFO_1& share : std::span(list.entries, list.entriesread)) {
        remarks[share.shi1_netname] = share.shi1_remark;
    }
    EXPECT_THAT(remarks,
                ElementsAre(Pair("B\u00FCro \u6771", "5 \u20AC"), Pair("IPC$", testing::_), Pair("files", "")));

    mlsm_NetShareGetInfo share{.netname = "B\u00FCro \u6771", .level = 2};
    ASSERT_EQ(binding.Call(16, &share), 0U);
    ASSERT_EQ(share.status, 0U);
    EXPECT_STREQ(share.result.ru.info2->shi2_path, "C:\\run");

    mslm_NetServerGetInfo server{.servername = "\\\\127.0.0.1", .level = 101};
    ASSERT_EQ(binding.Call(21, &server), 0U);
    ASSERT_EQ(server.status, 0U);
    EXPECT_STREQ(server.result.bufptr.bufptr101->sv101_name, smbtest::kServerName);
    EXPECT_STREQ(server.result.bufptr.bufptr101->sv101_comment, "Second floor");
}

TEST_F(RpcWithSamba, WorkstationServiceNamesTheComputerAndItsGroup) {
    const ServiceRecord workstationService{.name = "wkssvc",
                                           .endpoint = "\\wkssvc",
                                           .abstractSyntax = {"6bffd098-a112-3610-983346c3f87e345a", 1},
                                           .transferSyntax = kServerService.transferSyntax,
                                           .interfaceType = &kType<wkssvc_interface>};
    Binding binding(m_client, workstationService);
    mslm_NetWkstaGetInfo call{.level = 100};
    ASSERT_EQ(binding.Call(0, &call), 0U);
    ASSERT_EQ(call.status, 0U);
    EXPECT_STREQ(call.result.bufptr.bufptr100->wki100_computername, smbtest::kServerName);
    EXPECT_STREQ(call.result.bufptr.bufptr100->wki100_langroup, smbtest::kDomain);
}

TEST_F(RpcWithSamba, AnIndependentDecoderReadsTheSpoolerRequests) {
    const smbtest::Capture capture;
    Binding binding(m_client, kSpoolerService);

    spoolss_OpenPrinter open{.printer_name = "\\\\127.0.0.1", .AccessRequired = 2};
    ASSERT_EQ(binding.Call(1, &open), 0U);
    ASSERT_EQ(open.status, 0U);
    spoolss_GetPrinterData value{.handle = open.handle, .pValueName = "MajorVersion", .Size = 4};
    ASSERT_EQ(binding.Call(26, &value), 0U);
    EXPECT_EQ(value.Needed, 4U);
    spoolss_GetJob job{.handle = open.handle, .JobId = 77, .level = 2};
    binding.Call(3, &job);
    spoolss_DocInfo document{.doc_name = "Report", .type = "RAW"};
    spoolss_StartDocPrinter start{.handle = open.handle, .dinfo = {1, 1, &document}};
    binding.Call(17, &start);
    uint8_t room[12] = {};
    spoolss_GetPrinter printer{.handle = open.handle, .switch_value = 3, .BufIn = room, .BufCount = sizeof(room)};
    binding.Call(8, &printer);
    for (const uint32_t opnum : {18, 20, 23}) {
        spoolss_StartPagePrinter handleOnly{.handle = open.handle};
        EXPECT_EQ(binding.Call(opnum, &handleOnly), 0U) << opnum;
    }
    spoolss_ClosePrinter close{.handle = open.handle};
    ASSERT_EQ(binding.Call(29, &close), 0U);
    EXPECT_EQ(close.status, 0U);

    const std::string handle = lab::HexDigits(platform::ByteView(open.handle.data4));
    const std::string requests = "spoolss && dcerpc.pkt_type == 0";
    EXPECT_THAT(
        capture.Decode(requests,
                       {"_ws.col.Info", "spoolss.offered", "spoolss.document", "spoolss.datatype", "_ws.malformed"}),
        ElementsAre("OpenPrinter request\t\t\t\t", "GetPrinterData request, MajorVersion\t4\t\t\t",
                    "GetJob request, level 2, jobid 77\t0\t\t\t", "StartDocPrinter request\t\tReport\tRAW\t",
                    "GetPrinter request, level 3\t12\t\t\t", "StartPagePrinter request\t\t\t\t",
                    "EndPagePrinter request\t\t\t\t", "EndDocPrinter request\t\t\t\t", "ClosePrinter request\t\t\t\t"));
    // tshark names OpenPrinter but doesn't look inside it.
    EXPECT_THAT(capture.Decode(requests + " && spoolss.opnum != 1", {"spoolss.hnd"}),
                AllOf(testing::SizeIs(8), testing::Each(testing::EndsWith(handle))));
}

// What smbd makes of each operation that the other tests don't cover. Some layouts differ from the published
// interfaces, and smbd refuses those as bad stub data; every request that it understands tshark reads too.
constexpr uint32_t kUnderstood = 0;
constexpr uint32_t kBadStubData = 0x6F7;
constexpr uint32_t kNotServed = 0x1C010002;  // smbd has no such operation, so says nothing about the layout

constexpr const char* kServer = "\\\\127.0.0.1";
uint8_t g_room[64];

template <uint32_t kOpnum, typename Block>
uint32_t Send(Binding& binding, Block block) {
    return binding.Call(kOpnum, &block);
}

struct Verdict {
    const char* name;
    uint32_t fault;
    std::function<uint32_t(Binding&, const spoolss_handle&)> call;
};

void ExpectVerdicts(const smbtest::Client& client, const ServiceRecord& service, const std::vector<Verdict>& verdicts,
                    const char* decoderName) {
    const smbtest::Capture capture;
    for (const Verdict& verdict : verdicts) {
        // A fault may leave the pipe unusable, so each call has a binding of its own.
        Binding binding(client, service);
        spoolss_OpenPrinter open{.printer_name = kServer, .AccessRequired = 2};
        if (&service == &kSpoolerService) {
            ASSERT_EQ(binding.Call(1, &open), 0U);
        }
        EXPECT_EQ(verdict.call(binding, open.handle), verdict.fault) << verdict.name;
    }
    lab::Strings understood;
    for (const Verdict& verdict : verdicts) {
        if (verdict.fault == kUnderstood) {
            understood.push_back(verdict.name);
        }
    }
    lab::Strings decoded;
    for (const std::string& line :
         capture.Decode(std::string(decoderName) + " && dcerpc.pkt_type == 0 && !_ws.malformed", {"_ws.col.Info"})) {
        decoded.push_back(line.substr(0, line.find(' ')));
    }
    for (const std::string& name : understood) {
        EXPECT_THAT(decoded, testing::Contains(name));
    }
}

TEST_F(RpcWithSamba, SmbdTakesTheServerOperationsWithThePublishedLayout) {
    using H = const spoolss_handle&;  // none for this service
    mslm_NetConnectInfo0 connections{};
    mslm_NetFileInfo3 files{};
    mslm_SHARE_INFO_2 share{.shi2_netname = "new", .shi2_remark = "", .shi2_path = "C:\\run"};
    const std::vector<Verdict> verdicts = {
        {"NetConnEnum", kUnderstood,
         [&](Binding& b, H) {
             return Send<8>(b, mslm_NetConnectEnum{.servername = kServer,
                                                   .qualifier = "IPC$",
                                                   .info = {0, 0, {.info0 = &connections}},
                                                   .pref_max_len = 0xFFFFFFFF});
         }},
        {"NetFileEnum", kUnderstood,
         [&](Binding& b, H) {
             return Send<9>(b,
                            mslm_NetFileEnum{
                                .servername = kServer, .info = {3, 3, {.info3 = &files}}, .pref_max_len = 0xFFFFFFFF});
         }},
        {"NetFileClose", kUnderstood,
         [](Binding& b, H) { return Send<11>(b, mslm_NetFileClose{.servername = kServer, .file_id = 5}); }},
        {"NetSessEnum", kUnderstood,
         [](Binding& b, H) {
             return Send<12>(b, mslm_NetSessionEnum{.servername = kServer, .pref_max_len = 0xFFFFFFFF});
         }},
        {"NetSessDel", kUnderstood,
         [](Binding& b, H) {
             return Send<13>(b, mslm_NetSessionDel{
                                    .servername = kServer, .unc_clientname = "\\\\198.18.0.9", .username = "nobody"});
         }},
        {"NetShareAdd", kUnderstood,
         [&](Binding& b, H) {
             return Send<14>(b, mslm_NetShareAdd{.servername = kServer, .level = 2, .info = {2, {.info2 = &share}}});
         }},
        {"NetShareSetInfo", kBadStubData,
         [](Binding& b, H) {
             return Send<17>(b, mlsm_NetShareSetInfo{.servername = kServer, .netname = "files", .level = 1005});
         }},
        {"NetShareDel", kBadStubData,
         [](Binding& b, H) { return Send<18>(b, mslm_NetShareDel{.servername = kServer, .netname = "none"}); }},
        {"NetRemoteTOD", kUnderstood,
         [](Binding& b, H) { return Send<28>(b, mslm_NetRemoteTOD{.servername = kServer}); }},
        {"NetNameValidate", kUnderstood,
         [](Binding& b, H) {
             return Send<33>(b, mslm_NetNameValidate{.servername = kServer, .pathname = "abc", .type = 9});
         }},
        {"NetGetFileSecurity", kUnderstood,
         [](Binding& b, H) {
             return Send<39>(b, mslm_NetGetFileSecurity{
                                    .servername = kServer, .sharename = "files", .filename = "\\", .securityinfo = 4});
         }},
        {"NetSetFileSecurity", kBadStubData,
         [](Binding& b, H) {
             return Send<40>(b, mslm_NetSetFileSecurity{
                                    .servername = kServer, .sharename = "files", .filename = "\\", .securityinfo = 4});
         }},
    };
    ExpectVerdicts(m_client, kServerService, verdicts, "srvsvc");
}

TEST_F(RpcWithSamba, SmbdTakesTheSpoolerOperationsWithThePublishedLayout) {
    using H = const spoolss_handle&;
    const std::vector<Verdict> verdicts = {
        {"AbortPrinter", kUnderstood,
         [](Binding& b, H h) { return Send<21>(b, spoolss_StartPagePrinter{.handle = h}); }},
        {"AddJob", kUnderstood,
         [](Binding& b, H h) {
             return Send<24>(b, spoolss_AddJob{.handle = h, .level = 1, .BufCount = sizeof(g_room), .pAddJob = g_room});
         }},
        {"ScheduleJob", kUnderstood,
         [](Binding& b, H h) { return Send<25>(b, spoolss_ScheduleJob{.handle = h, .JobId = 1}); }},
        {"DeletePrinter", kBadStubData, [](Binding& b, H) { return Send<6>(b, spoolss_DeletePrinter{}); }},
        {"AddForm", kBadStubData, [](Binding& b, H h) { return Send<30>(b, spoolss_StartPagePrinter{.handle = h}); }},
        {"DeleteForm", kBadStubData,
         [](Binding& b, H h) { return Send<31>(b, spoolss_StartPagePrinter{.handle = h}); }},
        {"EnumForms", kBadStubData,
         [](Binding& b, H h) { return Send<34>(b, spoolss_EnumForms{.handle = h, .level = 1, .pEnumForms = g_room}); }},
        {"EnumPorts", kBadStubData,
         [](Binding& b, H) { return Send<35>(b, spoolss_EnumPorts{.name = kServer, .level = 1}); }},
        {"EnumMonitors", kBadStubData,
         [](Binding& b, H) { return Send<36>(b, spoolss_EnumPorts{.name = kServer, .level = 1}); }},
        {"DeletePort", kBadStubData, [](Binding& b, H) { return Send<39>(b, spoolss_DeletePort{.name = "LPT1:"}); }},
        {"CreatePrinterIC", kNotServed,
         [](Binding& b, H h) { return Send<40>(b, spoolss_CreatePrinterIC{.handle = h}); }},
        {"AddMonitor", kNotServed, [](Binding& b, H) { return Send<46>(b, spoolss_DeletePort{.name = "none"}); }},
        {"DeleteMonitor", kNotServed, [](Binding& b, H) { return Send<47>(b, spoolss_DeletePort{.name = "none"}); }},
        {"ResetPrinter", kBadStubData,
         [](Binding& b, H h) { return Send<52>(b, spoolss_StartPagePrinter{.handle = h}); }},
        {"AddPortEx", kBadStubData, [](Binding& b, H) { return Send<61>(b, spoolss_DeletePort{.name = "none"}); }},
        {"OpenPrinterEx", kBadStubData,
         [](Binding& b, H) { return Send<69>(b, spoolss_OpenPrinterEx{.printer_name = kServer}); }},
        {"SetPort", kBadStubData, [](Binding& b, H) { return Send<71>(b, spoolss_DeletePort{.name = "LPT1:"}); }},
    };
    ExpectVerdicts(m_client, kSpoolerService, verdicts, "spoolss");
}

}  // namespace
}  // namespace rpc::test
