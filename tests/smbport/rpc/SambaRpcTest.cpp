#include <gmock/gmock.h>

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

}  // namespace
}  // namespace rpc::test
