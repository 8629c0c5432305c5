#include <gmock/gmock.h>

#include <functional>
#include <map>
#include <regex>
#include <sstream>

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

// No record of ours names the workstation service.
const ServiceRecord kWorkstationService{.name = "wkssvc",
                                        .endpoint = "\\wkssvc",
                                        .abstractSyntax = {"6bffd098-a112-3610-983346c3f87e345a", 1},
                                        .transferSyntax = kServerService.transferSyntax,
                                        .interfaceType = &kType<wkssvc_interface>};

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
    Binding binding(m_client, kWorkstationService);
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

// What smbd makes of each operation that the other tests don't cover, and what tshark reads in each request. Some
// layouts differ from the published interfaces: smbd refuses those as bad stub data, and tshark misreads them.
constexpr uint32_t kUnderstood = 0;
// The fault nca_s_fault_ndr, RPC_X_BAD_STUB_DATA to Win32: the request doesn't fit the server's layout.
constexpr uint32_t kBadStubData = 0x6F7;
// The fault nca_op_rng_error, "operation number out of range": smbd doesn't carry the operation out. It may read the
// request first, and answer kBadStubData when that doesn't fit.
constexpr uint32_t kNotServed = 0x1C010002;

constexpr const char* kServer = "\\\\127.0.0.1";
uint8_t g_room[64];
uint8_t g_hello[] = {'h', 'e', 'l', 'l', 'o'};

template <uint32_t kOpnum, typename Block>
uint32_t Send(Binding& binding, Block block) {
    return binding.Call(kOpnum, &block);
}

// A field of the request as tshark decodes it, and the value that it must have. In a value of bytes, HANDLE stands
// for the printer's handle, "pppppppp" for a pointer that isn't null, and the blanks are for the reader. The stub
// data is read with the service's decoder turned off, so that every request has it: the bytes of each operation's
// layout, which show that the request is marshalled as it should be also where smbd and tshark expect another one.
using Field = std::pair<std::string, std::string>;

struct Verdict {
    const char* name;
    uint32_t fault;
    std::function<uint32_t(Binding&, const spoolss_handle&)> call;
    std::vector<Field> decoded = {};
};

constexpr const char* kStubData = "dcerpc.stub_data";

// kServer as a unique pointer to a wide string: the referent, the maximum count, the offset, the count, the characters.
const std::string kServerBytes =
    "pppppppp 0c000000 00000000 0c000000 5c005c00 31003200 37002e00 30002e00 30002e00 31000000";

bool IsBytes(const std::string& field) {
    return field == kStubData || field == "spoolss.hnd" || field == "spoolss.buffer.data";
}

// tshark writes bytes with colons between them.
std::regex BytesPattern(std::string value, const std::string& handle) {
    std::erase(value, ' ');
    value = std::regex_replace(value, std::regex("HANDLE"), handle);
    return std::regex(std::regex_replace(value, std::regex("pppppppp"), "(?!00000000)[0-9a-f]{8}"));
}

// The fields of each request but OpenPrinter, by name.
std::vector<std::map<std::string, std::string>> DecodeRequests(const smbtest::Capture& capture,
                                                               const std::string& decoderName,
                                                               const std::vector<Verdict>& verdicts) {
    lab::Strings fields = {"_ws.col.Info", "_ws.malformed"};
    for (const Verdict& verdict : verdicts) {
        for (const auto& [field, value] : verdict.decoded) {
            if (field != kStubData && std::ranges::find(fields, field) == fields.end()) {
                fields.push_back(field);
            }
        }
    }
    std::vector<std::map<std::string, std::string>> requests;
    for (const std::string& line :
         capture.Decode(decoderName + " && dcerpc.pkt_type == 0 && !(spoolss.opnum == 1)", fields)) {
        std::map<std::string, std::string>& request = requests.emplace_back();
        std::istringstream values(line);
        for (const std::string& field : fields) {
            std::getline(values, request[field], '\t');
        }
    }
    // Without the decoder there is no spoolss.opnum. OpenPrinter is opnum 1, which no row of the other services sends.
    const lab::Strings stubs =
        capture.Decode("dcerpc.pkt_type == 0 && !(dcerpc.opnum == 1)", {kStubData}, {decoderName});
    EXPECT_EQ(stubs.size(), requests.size());
    for (size_t index = 0; index < std::min(stubs.size(), requests.size()); ++index) {
        requests[index][kStubData] = stubs[index];
    }
    return requests;
}

void ExpectDecoded(const Verdict& verdict, std::map<std::string, std::string> request, const std::string& handle) {
    const std::string& info = request["_ws.col.Info"];
    EXPECT_EQ(info.substr(0, info.find(' ')), verdict.name) << info;
    if (verdict.fault == kUnderstood) {
        EXPECT_EQ(request["_ws.malformed"], "") << verdict.name;
    }
    for (const auto& [field, value] : verdict.decoded) {
        std::string shown = request[field];
        if (!IsBytes(field)) {
            EXPECT_EQ(shown, value) << verdict.name << " " << field;
            continue;
        }
        std::erase(shown, ':');
        EXPECT_TRUE(std::regex_match(shown, BytesPattern(value, handle)))
            << verdict.name << " " << field << ": " << shown << " is not " << value;
    }
}

// tshark names each fault as the constants above do.
void ExpectFaultNames(const smbtest::Capture& capture, const std::vector<Verdict>& verdicts) {
    const std::map<uint32_t, std::string> names = {{kBadStubData, "nca_s_fault_ndr"}, {kNotServed, "nca_op_rng_error"}};
    lab::Strings expected;
    for (const Verdict& verdict : verdicts) {
        if (verdict.fault != kUnderstood) {
            expected.push_back(names.at(verdict.fault));
        }
    }
    lab::Strings faults;
    for (const std::string& info : capture.Decode("dcerpc.pkt_type == 3")) {
        faults.push_back(info.substr(info.rfind(' ') + 1));
    }
    EXPECT_EQ(faults, expected);
}

void ExpectVerdicts(const smbtest::Client& client, const ServiceRecord& service, const std::vector<Verdict>& verdicts,
                    const std::string& decoderName) {
    const smbtest::Capture capture;
    lab::Strings handles;
    for (const Verdict& verdict : verdicts) {
        // A fault may leave the pipe unusable, so each call has a binding of its own.
        Binding binding(client, service);
        spoolss_OpenPrinter open{.printer_name = kServer, .AccessRequired = 2};
        if (&service == &kSpoolerService) {
            ASSERT_EQ(binding.Call(1, &open), 0U);
        }
        handles.push_back(lab::HexDigits({reinterpret_cast<const uint8_t*>(&open.handle), sizeof(open.handle)}));
        EXPECT_EQ(verdict.call(binding, open.handle), verdict.fault) << verdict.name;
    }
    // Each verdict sent one request.
    const auto requests = DecodeRequests(capture, decoderName, verdicts);
    ASSERT_EQ(requests.size(), verdicts.size());
    for (size_t index = 0; index < verdicts.size(); ++index) {
        ExpectDecoded(verdicts[index], requests[index], handles[index]);
    }
    ExpectFaultNames(capture, verdicts);
}

TEST_F(RpcWithSamba, SmbdTakesTheServerOperationsWithThePublishedLayout) {
    using H = const spoolss_handle&;  // none for this service
    mslm_NetConnectInfo0 connections{};
    mslm_NetFileInfo3 files{};
    mslm_SHARE_INFO_2 share{.shi2_netname = "new", .shi2_remark = "", .shi2_path = "C:\\run"};
    const std::vector<Verdict> verdicts = {
        {"NetConnEnum",
         kUnderstood,
         [&](Binding& b, H) {
             return Send<8>(b, mslm_NetConnectEnum{.servername = kServer,
                                                   .qualifier = "IPC$",
                                                   .info = {0, 0, {.info0 = &connections}},
                                                   .pref_max_len = 0xFFFFFFFF});
         },
         {{"srvsvc.srvsvc_NetConnEnum.server_unc", kServer},
          {"srvsvc.srvsvc_NetConnEnum.path", "IPC$"},
          {"srvsvc.srvsvc_NetConnEnum.level", "0"},
          {"srvsvc.srvsvc_NetConnCtr0.count", "0"},
          {"srvsvc.srvsvc_NetConnEnum.max_buffer", "4294967295"}}},
        {"NetFileEnum",
         kUnderstood,
         [&](Binding& b, H) {
             return Send<9>(
                 b, mslm_NetFileEnum{.servername = kServer, .info = {3, 3, {.info3 = &files}}, .pref_max_len = 0x8000});
         },
         {{"srvsvc.srvsvc_NetFileEnum.server_unc", kServer},
          {"srvsvc.srvsvc_NetFileEnum.level", "3"},
          {"srvsvc.srvsvc_NetFileCtr3.count", "0"},
          {"srvsvc.srvsvc_NetFileEnum.max_buffer", "32768"}}},
        {"NetFileClose",
         kUnderstood,
         [](Binding& b, H) { return Send<11>(b, mslm_NetFileClose{.servername = kServer, .file_id = 5}); },
         {{"srvsvc.srvsvc_NetFileClose.server_unc", kServer}, {"srvsvc.srvsvc_NetFileClose.fid", "5"}}},
        {"NetSessEnum",
         kUnderstood,
         [](Binding& b, H) {
             return Send<12>(b, mslm_NetSessionEnum{.servername = kServer, .pref_max_len = 0xFFFFFFFF});
         },
         {{"srvsvc.srvsvc_NetSessEnum.server_unc", kServer},
          {"srvsvc.srvsvc_NetSessEnum.level", "0"},
          {"srvsvc.srvsvc_NetSessEnum.max_buffer", "4294967295"}}},
        {"NetSessDel",
         kUnderstood,
         [](Binding& b, H) {
             return Send<13>(b, mslm_NetSessionDel{
                                    .servername = kServer, .unc_clientname = "\\\\198.18.0.9", .username = "nobody"});
         },
         {{"srvsvc.srvsvc_NetSessDel.server_unc", kServer},
          {"srvsvc.srvsvc_NetSessDel.client", "\\\\198.18.0.9"},
          {"srvsvc.srvsvc_NetSessDel.user", "nobody"}}},
        {"NetShareAdd",
         kUnderstood,
         [&](Binding& b, H) {
             return Send<14>(b, mslm_NetShareAdd{.servername = kServer, .level = 2, .info = {2, {.info2 = &share}}});
         },
         {{"srvsvc.srvsvc_NetShareAdd.server_unc", kServer},
          {"srvsvc.srvsvc_NetShareAdd.level", "2"},
          {"srvsvc.srvsvc_NetShareInfo2.name", "new"},
          {"srvsvc.srvsvc_NetShareInfo2.comment", ""},
          {"srvsvc.srvsvc_NetShareInfo2.path", "C:\\run"}}},
        // This and the next two have no place for the info, the reserved word or the security descriptor that the
        // published operations carry: tshark reads what we send, and finds the rest missing.
        {"NetShareSetInfo",
         kBadStubData,
         [](Binding& b, H) {
             return Send<17>(b, mlsm_NetShareSetInfo{.servername = kServer, .netname = "files", .level = 1005});
         },
         {{"srvsvc.srvsvc_NetShareSetInfo.server_unc", kServer},
          {"srvsvc.srvsvc_NetShareSetInfo.share_name", "files"},
          {"srvsvc.srvsvc_NetShareSetInfo.level", "1005"},
          {kStubData, kServerBytes + "06000000 00000000 06000000 66006900 6c006500 73000000 ed030000"}}},
        {"NetShareDel",
         kBadStubData,
         [](Binding& b, H) { return Send<18>(b, mslm_NetShareDel{.servername = kServer, .netname = "none"}); },
         {{"srvsvc.srvsvc_NetShareDel.server_unc", kServer},
          {"srvsvc.srvsvc_NetShareDel.share_name", "none"},
          {kStubData, kServerBytes + "05000000 00000000 05000000 6e006f00 6e006500 0000"}}},
        {"NetRemoteTOD",
         kUnderstood,
         [](Binding& b, H) { return Send<28>(b, mslm_NetRemoteTOD{.servername = kServer}); },
         {{"srvsvc.srvsvc_NetRemoteTOD.server_unc", kServer}}},
        {"NetNameValidate",
         kUnderstood,
         [](Binding& b, H) {
             return Send<33>(b, mslm_NetNameValidate{.servername = kServer, .pathname = "abc", .type = 9});
         },
         {{"srvsvc.srvsvc_NetNameValidate.server_unc", kServer},
          {"srvsvc.srvsvc_NetNameValidate.name", "abc"},
          {"srvsvc.srvsvc_NetNameValidate.name_type", "9"},
          {"srvsvc.srvsvc_NetNameValidate.flags", "0"}}},
        {"NetGetFileSecurity",
         kUnderstood,
         [](Binding& b, H) {
             return Send<39>(b, mslm_NetGetFileSecurity{
                                    .servername = kServer, .sharename = "files", .filename = "\\", .securityinfo = 4});
         },
         {{"srvsvc.srvsvc_NetGetFileSecurity.server_unc", kServer},
          {"srvsvc.srvsvc_NetGetFileSecurity.share", "files"},
          {"srvsvc.srvsvc_NetGetFileSecurity.file", "\\"},
          {"smb.nt_qsd", "0x00000004"}}},
        {"NetSetFileSecurity",
         kBadStubData,
         [](Binding& b, H) {
             return Send<40>(b, mslm_NetSetFileSecurity{
                                    .servername = kServer, .sharename = "files", .filename = "\\", .securityinfo = 4});
         },
         {{"srvsvc.srvsvc_NetSetFileSecurity.server_unc", kServer},
          {"srvsvc.srvsvc_NetSetFileSecurity.share", "files"},
          {"srvsvc.srvsvc_NetSetFileSecurity.file", "\\"},
          {"smb.nt_qsd", "0x00000004"},
          {kStubData, kServerBytes + "pppppppp 06000000 00000000 06000000 66006900 6c006500 73000000 "
                                     "02000000 00000000 02000000 5c000000 04000000"}}},
    };
    ExpectVerdicts(m_client, kServerService, verdicts, "srvsvc");
}

// tshark has no decoder for most of these requests, so their stub data is compared with the layout that they
// should have.
TEST_F(RpcWithSamba, SmbdTakesTheSpoolerOperationsWithThePublishedLayout) {
    using H = const spoolss_handle&;
    static uint8_t deviceMode[] = {0xAA, 0xBB, 0xCC};
    const std::vector<Verdict> verdicts = {
        {"AbortPrinter",
         kUnderstood,
         [](Binding& b, H h) { return Send<21>(b, spoolss_StartPagePrinter{.handle = h}); },
         {{"dcerpc.stub_data", "HANDLE"}}},
        {"WritePrinter",
         kUnderstood,
         [](Binding& b, H h) { return Send<19>(b, spoolss_WritePrinter{.handle = h, .pBuf = g_hello}); },
         {{"spoolss.hnd", "HANDLE"}, {"spoolss.buffer.size", "0,0"}, {"_ws.malformed", ""}}},
        // tshark reads our count as the buffer's size, and the buffer's own count as its first bytes.
        {"WritePrinter",
         kBadStubData,
         [](Binding& b, H h) {
             return Send<19>(b, spoolss_WritePrinter{.handle = h, .BufCount = sizeof(g_hello), .pBuf = g_hello});
         },
         {{"spoolss.hnd", "HANDLE"}, {"spoolss.buffer.size", "5"}, {"spoolss.buffer.data", "05000000 68"}}},
        {"AddJob",
         kUnderstood,
         [](Binding& b, H h) {
             return Send<24>(b, spoolss_AddJob{.handle = h, .level = 1, .BufCount = sizeof(g_room), .pAddJob = g_room});
         },
         {{"dcerpc.stub_data", "HANDLE 01000000 00000000 40000000"}}},
        // The published layout has the buffer's pointer where Buf2 is.
        {"AddJob",
         kBadStubData,
         [](Binding& b, H h) { return Send<24>(b, spoolss_AddJob{.handle = h, .level = 1, .Buf2 = 9}); },
         {{"dcerpc.stub_data", "HANDLE 01000000 09000000 00000000"}}},
        {"ScheduleJob",
         kUnderstood,
         [](Binding& b, H h) { return Send<25>(b, spoolss_ScheduleJob{.handle = h, .JobId = 31}); },
         {{"dcerpc.stub_data", "HANDLE 1f000000"}}},
        // The rows that smbd refuses as bad stub data have the layouts of our operations, which are not the published
        // ones: a word in place of DeletePrinter's handle, AddForm and DeleteForm without their forms, and so on.
        {"DeletePrinter",
         kBadStubData,
         [](Binding& b, H) { return Send<6>(b, spoolss_DeletePrinter{.dontcare = 0x2A}); },
         {{kStubData, "2a000000"}}},
        {"AddForm",
         kBadStubData,
         [](Binding& b, H h) { return Send<30>(b, spoolss_StartPagePrinter{.handle = h}); },
         {{"spoolss.hnd", "HANDLE"}, {kStubData, "HANDLE"}}},
        {"DeleteForm",
         kBadStubData,
         [](Binding& b, H h) { return Send<31>(b, spoolss_StartPagePrinter{.handle = h}); },
         {{"spoolss.hnd", "HANDLE"}, {kStubData, "HANDLE"}}},
        // tshark reads our count as the buffer's pointer, and our pointer as the size offered.
        {"EnumForms",
         kBadStubData,
         [](Binding& b, H h) { return Send<34>(b, spoolss_EnumForms{.handle = h, .level = 1, .pEnumForms = g_room}); },
         {{"spoolss.hnd", "HANDLE"},
          {"spoolss.enumjobs.level", "1"},
          {kStubData, "HANDLE 01000000 00000000 pppppppp 00000000"}}},
        {"EnumForms",
         kUnderstood,
         [](Binding& b, H h) { return Send<34>(b, spoolss_EnumForms{.handle = h, .level = 1}); },
         {{"spoolss.hnd", "HANDLE"}, {"spoolss.enumjobs.level", "1"}, {"spoolss.offered", "0"}}},
        {"EnumPorts",
         kBadStubData,
         [](Binding& b, H) { return Send<35>(b, spoolss_EnumPorts{.name = kServer, .level = 1}); },
         {{kStubData, kServerBytes + "01000000"}}},
        {"EnumMonitors",
         kBadStubData,
         [](Binding& b, H) { return Send<36>(b, spoolss_EnumPorts{.name = kServer, .level = 2}); },
         {{kStubData, kServerBytes + "02000000"}}},
        {"DeletePort",
         kBadStubData,
         [](Binding& b, H) { return Send<39>(b, spoolss_DeletePort{.name = "LPT1:"}); },
         {{kStubData, "pppppppp 06000000 00000000 06000000 4c005000 54003100 3a000000"}}},
        {"CreatePrinterIC",
         kNotServed,
         [](Binding& b, H h) { return Send<40>(b, spoolss_CreatePrinterIC{.handle = h}); },
         {{"dcerpc.stub_data", "HANDLE 00000000 00000000"}}},
        // smbd reads the request, and the bytes are no device mode.
        {"CreatePrinterIC",
         kBadStubData,
         [](Binding& b, H h) {
             return Send<40>(b, spoolss_CreatePrinterIC{.handle = h, .dmodeContainer = {3, deviceMode}});
         },
         {{"dcerpc.stub_data", "HANDLE 03000000 pppppppp 03000000 aabbcc"}}},
        {"AddMonitor",
         kNotServed,
         [](Binding& b, H) { return Send<46>(b, spoolss_DeletePort{.name = "none"}); },
         {{"dcerpc.stub_data", "pppppppp 05000000 00000000 05000000 6e006f00 6e006500 0000"}}},
        {"DeleteMonitor",
         kNotServed,
         [](Binding& b, H) { return Send<47>(b, spoolss_DeletePort{.name = "\u00C9"}); },
         {{"dcerpc.stub_data", "pppppppp 02000000 00000000 02000000 c9000000"}}},
        {"ResetPrinter",
         kBadStubData,
         [](Binding& b, H h) { return Send<52>(b, spoolss_StartPagePrinter{.handle = h}); },
         {{kStubData, "HANDLE"}}},
        {"AddPortEx",
         kBadStubData,
         [](Binding& b, H) { return Send<61>(b, spoolss_DeletePort{.name = "none"}); },
         {{kStubData, "pppppppp 05000000 00000000 05000000 6e006f00 6e006500 0000"}}},
        {"OpenPrinterEx",
         kBadStubData,
         [](Binding& b, H) { return Send<69>(b, spoolss_OpenPrinterEx{.printer_name = kServer, .data_type = "RAW"}); },
         {{"spoolss.printername", kServer},
          {kStubData, kServerBytes + "pppppppp 04000000 00000000 04000000 52004100 57000000"}}},
        // tshark has no name for opnum 71.
        {"Unknown",
         kBadStubData,
         [](Binding& b, H) { return Send<71>(b, spoolss_DeletePort{.name = "COM2:"}); },
         {{kStubData, "pppppppp 06000000 00000000 06000000 43004f00 4d003200 3a000000"}}},
    };
    ExpectVerdicts(m_client, kSpoolerService, verdicts, "spoolss");
}

// Both read our `address` as the level, and our `level` as the switch of the union that follows. smbd doesn't serve
// the operation, but reads the request first, and refuses it when the two differ; a caller gives both the same value.
TEST_F(RpcWithSamba, TsharkAndSmbdReadTheTransportListRequestsLevelFromItsFirstWord) {
    using H = const spoolss_handle&;  // none for this service
    mslm_NetWkstaTransportCtr0 transports{};
    uint32_t resume = 7;
    const auto enumerate = [&](uint32_t address, uint32_t level) {
        return [&, address, level](Binding& b, H) {
            return Send<5>(b, mslm_NetWkstaTransportEnum{.servername = kServer,
                                                         .info = {address, level, {.info0 = &transports}},
                                                         .pref_max_len = 0x1234,
                                                         .resume_handle = &resume});
        };
    };
    // The server's name, the two words, the pointer to the list and then the list (no entries, and no pointer to
    // them), the most that may come back, the pointer to the resume handle and the handle.
    const auto fields = [](const char* level, const std::string& address) {
        return std::vector<Field>{
            {"wkssvc.wkssvc_NetWkstaTransportEnum.server_name", kServer},
            {"wkssvc.wkssvc_NetWkstaTransportInfo.level", level},
            {"wkssvc.wkssvc_NetWkstaTransportCtr0.count", "0"},
            {"wkssvc.wkssvc_NetWkstaTransportEnum.max_buffer", "4660"},
            {"wkssvc.wkssvc_NetWkstaTransportEnum.resume_handle", "7"},
            {"_ws.malformed", ""},
            {kStubData, kServerBytes + address + "00000000 pppppppp 00000000 00000000 34120000 pppppppp 07000000"}};
    };
    const std::vector<Verdict> verdicts = {
        {"NetWkstaTransportEnum", kNotServed, enumerate(0, 0), fields("0", "00000000")},
        {"NetWkstaTransportEnum", kBadStubData, enumerate(3, 0), fields("3", "03000000")},
    };
    ExpectVerdicts(m_client, kWorkstationService, verdicts, "wkssvc");
}

}  // namespace
}  // namespace rpc::test
