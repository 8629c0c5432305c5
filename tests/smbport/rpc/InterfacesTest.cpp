#include <gmock/gmock.h>

#include <cstring>

#include "smbport/rpc/Pass.h"
#include "smbport/rpc/PduHeaders.h"
#include "smbport/rpc/SampleValues.h"
#include "smbport/rpc/SecurityTypes.h"
#include "smbport/rpc/ServerService.h"
#include "smbport/rpc/SpoolerService.h"
#include "smbport/rpc/WorkstationService.h"

namespace rpc::test {
namespace {

template <typename... Types>
std::vector<const TypeInfo*> RecordsOf() {
    return {&kType<Types>...};
}

std::vector<const TypeInfo*> EveryOperationAndLooseType() {
    auto types = RecordsOf<spoolss_EnumJobs, spoolss_RFFPCNEX, spoolss_EnumPrinterKey, spoolss_DeviceMode, spoolss_Time,
                           SYSTEMTIME_CONTAINER, SECURITY_CONTAINER, spoolss_GetPrinter_result,
                           spoolss_RPC_V2_NOTIFY_OPTIONS, GUID, security_acl, sec_desc_buf, security_token>();
    for (const TypeInfo* each : RecordsOf<srvsvc_interface, wkssvc_interface, spoolss_interface, mlrpcconn_hdr>()) {
        for (const Member& operation : each->members) {
            types.push_back(operation.type);
        }
    }
    std::erase(types, &kType<mlrpcconn_bind_ack_hdr>);
    return types;
}

TEST(RpcInterfaces, EveryOperationArrivesAsItWasSent) {
    std::mt19937 random(1);
    for (const TypeInfo* type : EveryOperationAndLooseType()) {
        for (int round = 0; round < 40; ++round) {
            const Direction direction = round % 2 == 0 ? Direction::In : Direction::Out;
            Pass out(direction);
            std::byte* sent = MakeSample(*type, out.heap, random);
            ASSERT_EQ(out.Value(*type, sent), NdrError::None) << type->name;

            Pass in(out.stream.Data(), direction);
            std::byte* received = MakeReceiver(*type, sent, in.heap);
            ASSERT_EQ(in.Value(*type, received), NdrError::None) << type->name;
            ASSERT_EQ(Render(*type, received, direction), Render(*type, sent, direction)) << type->name;
            ASSERT_EQ(in.stream.Data().size(), out.stream.Data().size()) << type->name;
        }
    }
}

// The round trip can't see a member that is missing from a description, but the sizes can.
TEST(RpcInterfaces, TypesHaveTheirWireSizes) {
    const std::pair<const TypeInfo&, int> sizes[] = {
        {kType<srvsvc_interface>, 40},
        {kType<wkssvc_interface>, 32},
        {kType<spoolss_interface>, 52},
        {kType<mlrpcconn_hdr>, 84},
        {kType<mslm_SERVER_INFO_102>, 52},
        {kType<mslm_SHARE_INFO_502>, 40},
        {kType<mslm_TIME_OF_DAY_INFO>, 48},
        {kType<mslm_WKSTA_INFO_502>, 140},
        {kType<spoolss_DeviceMode>, 228},
        {kType<spoolss_GetPrinter2>, 84},
        {kType<spoolss_GetPrinter_result>, 128},
        {kType<spoolss_EnumJobs>, 56},
        {kType<security_ace>, 24},
        {kType<security_acl>, 16},
        {kType<mlrpcconn_bind_hdr>, 72},
        {kType<mlrpcconn_fault_hdr>, 32},
    };
    for (const auto& [type, size] : sizes) {
        EXPECT_EQ(type.fixedWireSize, size) << type.name;
    }
    if constexpr (sizeof(void*) == kWordSize) {
        for (const TypeInfo* type : EveryOperationAndLooseType()) {
            EXPECT_EQ(type->fixedLocalSize, type->fixedWireSize) << type->name;
        }
    }
}

TEST(RpcInterfaces, ShareListHasItsEntriesBeforeTheirNames) {
    mslm_SHARE_INFO_1 entries[] = {{"A", 3, nullptr}, {"BC", 1, ""}};
    mslm_SHARE_INFO_1_result list{2, entries};
    mslm_NetShareEnum call{.servername = "unsent", .level = 1, .result = {1, {.bufptr1 = &list}}, .totalentries = 2};
    const char* expected =
        "01000000 01000000 pppppppp 02000000 pppppppp 02000000 "  // Level twice, list, count, entries, count
        "pppppppp 03000000 00000000 pppppppp 01000000 pppppppp "
        "02000000 00000000 02000000 41000000 "
        "03000000 00000000 03000000 42004300 00000000 "
        "01000000 00000000 01000000 00000000 "
        "02000000 00000000 00000000";  // Total, no resume handle, status
    for (const uint32_t opnum : {15, 36}) {
        Pass pass(Direction::Out);
        ASSERT_EQ(pass.Call<srvsvc_interface>(opnum, &call), NdrError::None);
        EXPECT_EQ(pass.Words(expected), expected);
    }
}

TEST(RpcInterfaces, UnknownOperationsAndLevelsAreRefused) {
    mslm_NetShareAdd call{.level = 1, .info = {.switch_value = 1}};
    Pass pass;
    EXPECT_EQ(pass.Call<srvsvc_interface>(10, &call), NdrError::IllegalSwitchValue);
    EXPECT_EQ(pass.Call<wkssvc_interface>(1, &call), NdrError::IllegalSwitchValue);
    EXPECT_EQ(pass.Call<spoolss_interface>(4, &call), NdrError::IllegalSwitchValue);
    EXPECT_EQ(pass.Call<mlrpcconn_hdr>(1, &call), NdrError::IllegalSwitchValue);
    EXPECT_EQ(pass.Words(), "");
    EXPECT_EQ(pass.Call<srvsvc_interface>(14, &call), NdrError::IllegalSwitchValue);
    EXPECT_THAT(pass.Words(), testing::StartsWith("00000000 01000000"));
}

TEST(RpcInterfaces, BindAcknowledgementIsAsLongAsItsPortText) {
    const std::pair<std::string, size_t> cases[] = {{"", 28}, {"\\PIPE\\ntsvcs", 40}, {std::string(29, 'x'), 56}};
    for (const auto& [port, resultsAt] : cases) {
        mlrpcconn_bind_ack_hdr sent{};
        std::memcpy(sent.sec_addr.port_spec, port.data(), port.size());
        sent.p_result_list.n_results = 0xAB;
        Pass out;
        ASSERT_EQ(out.Call<mlrpcconn_hdr>(kPduBindAck, &sent), NdrError::None);
        ASSERT_EQ(out.stream.Data().size(), resultsAt + 28);
        EXPECT_EQ(out.stream.Data()[resultsAt], 0xAB);

        mlrpcconn_bind_ack_hdr received{};
        ASSERT_EQ(Pass(out.stream.Data()).Call<mlrpcconn_hdr>(kPduBindAck, &received), NdrError::None);
        EXPECT_EQ(reinterpret_cast<const char*>(received.sec_addr.port_spec), port);
        EXPECT_EQ(received.p_result_list.n_results, 0xAB);
    }

    platform::Bytes overlong(200);
    overlong[24] = 31;
    mlrpcconn_bind_ack_hdr received{};
    EXPECT_EQ(Pass(overlong).Call<mlrpcconn_hdr>(kPduBindAck, &received), NdrError::StringTooLong);
}

}  // namespace
}  // namespace rpc::test
