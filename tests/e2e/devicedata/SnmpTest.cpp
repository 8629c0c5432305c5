#include <gmock/gmock.h>

#include <sstream>

#include "e2e/devicedata/Outcome.h"
#include "lab/ImportRedirection.h"
#include "lab/Printer.h"
#include "platform/RegKey.h"
#include "platform/Text.h"

namespace e2e {
namespace {

using platform::Decode;
using testing::ElementsAre;

constexpr int kPatienceMs = 20000;
constexpr wchar_t kSysName[] = L"1.3.6.1.2.1.1.5.0";

struct Exports {
    const char* tool;
    decltype(&GetSNMPValueInt) readInt;
    decltype(&GetSNMPValueString) readText;
    decltype(&GetSNMPValueBinary) readBytes;
};

const Exports kGet{"snmpget", GetSNMPValueInt, GetSNMPValueString, GetSNMPValueBinary};
const Exports kGetNext{"snmpgetnext", GetSNMPNextValueInt, GetSNMPNextValueString, GetSNMPNextValueBinary};

// The tool prints a string as its bytes in hexadecimal between quotes, and a number bare.
void ExpectSameAsTool(const Exports& exports, const lab::Printer& printer, const std::string& oid) {
    SCOPED_TRACE(exports.tool + (" " + oid));
    const std::string printed = lab::Output({exports.tool, "-v1", "-cpublic", "-t10", "-Oqvx", printer.Address(), oid});
    const bool isString = printed.starts_with('"');
    const auto number = static_cast<int>(isString ? 0 : std::stoll(printed));
    std::string bytes;
    std::istringstream digits(isString ? printed.substr(1) : "");
    for (unsigned byte = 0; digits >> std::hex >> byte;) {
        bytes += static_cast<char>(byte);
    }

    const std::wstring host = printer.WideAddress();
    const std::wstring name = Decode(oid, CP_UTF8);
    int value = -1;
    EXPECT_EQ(exports.readInt(host.c_str(), name.c_str(), L"public", 0, kPatienceMs, &value), DEVICEPROTOCOL_SUCCESS);
    EXPECT_EQ(value, number);
    EXPECT_EQ(CallForText(exports.readText, host.c_str(), name.c_str(), L"public", 0, kPatienceMs),
              GotText(Decode(bytes.c_str(), CP_UTF8)));
    if (isString) {
        EXPECT_EQ(CallForBytes(exports.readBytes, host.c_str(), name.c_str(), L"public", 0, kPatienceMs),
                  GotBytes(bytes));
    }
}

TEST(SnmpExports, AgreeWithTheCommandLineTools) {
    const lab::Strings values = {"integer -7",
                                 "gauge 4000000000",
                                 "counter 12",
                                 "text B\xC3\xBCro \xE4\xB8\x89",
                                 "hex 00FF0041",
                                 "text",
                                 "text " + std::string(700, 'x')};
    const auto columnOf = [](size_t row) { return "1.3.6.1.4.1.999." + std::to_string(row); };
    lab::PrinterDescription description{.host = 10};
    for (size_t row = 0; row < values.size(); ++row) {
        description.objects.push_back(columnOf(row) + ".0 " + values[row]);
    }
    const lab::Printer printer(description);
    for (size_t row = 0; row < values.size(); ++row) {
        ExpectSameAsTool(kGet, printer, columnOf(row) + ".0");
        ExpectSameAsTool(kGetNext, printer, "." + columnOf(row));
    }
}

TEST(SnmpExports, ReachAHostByNameAndOverIPv6) {
    const lab::Printer printer({.host = 11, .hostName = "eleven"});
    for (const wchar_t* host : {L"eleven", L"2001:db8::11"}) {
        EXPECT_EQ(CallForText(GetSNMPValueString, host, kSysName, L"public", 0, kPatienceMs), GotText(L"printer11"));
    }
}

TEST(SnmpExports, LeaveTheOutputsAloneWhenThereIsNoValue) {
    const lab::Printer printer({.host = 12, .objects = {"1.3.6.1.4.1.999.0 null"}, .script = "healthy"});
    const struct {
        const Exports& exports;
        const wchar_t* host;
        const wchar_t* oid;
        int result;
        size_t packets;
    } cases[] = {
        {kGet, L"198.18.0.12", L"1.3.6.1.4.1.999.0", DEVICEPROTOCOL_INVALID_DATA, 3},
        {kGet, L"198.18.0.12", L"1.3.6.1.4.1.999.1", DEVICEPROTOCOL_TIMEOUT, 3},
        {kGetNext, L"198.18.0.12", L"1.3.6.1.4.1.999.0", DEVICEPROTOCOL_INVALID_DATA, 3},
        {kGet, L"198.18.0.12", L"sysName.0", DEVICEPROTOCOL_TIMEOUT, 0},
        {kGetNext, L"198.18.0.12", L"1.3.x", DEVICEPROTOCOL_TIMEOUT, 0},
        {kGetNext, L"198.18.0.12", nullptr, DEVICEPROTOCOL_TIMEOUT, 0},
        {kGet, nullptr, kSysName, DEVICEPROTOCOL_TIMEOUT, 0},
        {kGet, L"nobody.invalid", kSysName, DEVICEPROTOCOL_TIMEOUT, 0},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(&each - cases);
        const size_t before = printer.SnmpRequests().size();
        int value = -1;
        EXPECT_EQ(each.exports.readInt(each.host, each.oid, nullptr, 0, kPatienceMs, &value), each.result);
        EXPECT_EQ(value, -1);
        EXPECT_EQ(CallForText(each.exports.readText, each.host, each.oid, nullptr, 0, kPatienceMs),
                  NoText(each.result));
        EXPECT_EQ(CallForBytes(each.exports.readBytes, each.host, each.oid, nullptr, 0, kPatienceMs),
                  NoBytes(each.result));
        EXPECT_EQ(printer.SnmpRequests().size() - before, each.packets);
    }
}

TEST(SnmpExports, RetryAGetAsAskedAndAGetNextOnce) {
    const lab::Printer printer({.host = 13, .script = "silent"});
    const auto start = std::chrono::steady_clock::now();
    int value = 0;
    EXPECT_EQ(GetSNMPValueInt(L"198.18.0.13", L"1.3.6.1", L"a", 2, 1, &value), DEVICEPROTOCOL_TIMEOUT);
    EXPECT_GT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(8500)) << "3 seconds an attempt";
    EXPECT_EQ(GetSNMPNextValueInt(L"198.18.0.13", L"1.3.6.1", L"b", 5, 1, &value), DEVICEPROTOCOL_TIMEOUT);
    EXPECT_THAT(printer.SnmpRequests(), ElementsAre("v1 a get 1.3.6.1", "v1 a get 1.3.6.1", "v1 a get 1.3.6.1",
                                                    "v1 b getnext 1.3.6.1", "v1 b getnext 1.3.6.1"));
}

TEST(SnmpExports, FallBackOnTheStoredCommunity) {
    const lab::Printer printer({.host = 14, .community = "secret"});
    ASSERT_EQ(SetSNMPCommunityName(L"secret", L"Quorvel"), ERROR_SUCCESS);
    EXPECT_EQ(CallForText(GetSNMPValueString, L"198.18.0.14", kSysName, L"", 0, kPatienceMs), GotText(L"printer14"));

    ASSERT_EQ(SetSNMPCommunityName(nullptr, L"Quorvel"), ERROR_SUCCESS);
    const auto key = platform::RegKey::Open(HKEY_CURRENT_USER, L"Software\\Quorvel\\SNMPCommunityName");
    for (const wchar_t* name : {L"", L"NARV"}) {
        EXPECT_EQ(platform::AsText(key.value().Read(name).value().data),
                  platform::AsText(platform::AsBytes(std::wstring_view(L"public", 7))));
    }
}

// Not "public" in place of either: the empty one is refused before anything is sent.
TEST(SnmpExports, TakeAStoredCommunityOfAnyTypeAndEvenAnEmptyOne) {
    const lab::Printer printer({.host = 16, .community = "7", .script = "healthy"});
    const auto key = platform::RegKey::Create(HKEY_CURRENT_USER, L"Software\\Quorvel\\SNMPCommunityName");
    ASSERT_TRUE(key);
    const auto askWith = [&](DWORD type, platform::ByteView stored) {
        EXPECT_EQ(key->Write(L"NARV", type, stored), ERROR_SUCCESS);
        int value = -1;
        return GetSNMPValueInt(printer.WideAddress().c_str(), kSysName, L"", 0, 1, &value);
    };
    EXPECT_EQ(askWith(REG_SZ, platform::AsBytes(std::wstring_view(L"", 1))), DEVICEPROTOCOL_TIMEOUT);
    EXPECT_EQ(askWith(REG_DWORD, platform::AsBytes(std::wstring_view(L"7", 2))), DEVICEPROTOCOL_SUCCESS);
    EXPECT_EQ(RegDeleteValueW(key->Get(), L"NARV"), ERROR_SUCCESS);
    EXPECT_THAT(printer.SnmpRequests(), ElementsAre("v1 7 get 1.3.6.1.2.1.1.5.0"));
}

LSTATUS WINAPI RefuseValue(HKEY, const wchar_t*, DWORD, DWORD, const BYTE*, DWORD) {
    return ERROR_ACCESS_DENIED;
}

HGLOBAL WINAPI RefuseMemory(UINT, SIZE_T) {
    return nullptr;
}

TEST(SnmpExports, ReportWhatTheSystemRefuses) {
    const lab::Printer printer({.host = 15});
    lab::ImportRedirection imports(GetModuleHandleW(L"Scoutwin.dll"));
    imports.Redirect<decltype(RegSetValueExW)>("RegSetValueExW", RefuseValue);
    imports.Redirect<decltype(GlobalAlloc)>("GlobalAlloc", RefuseMemory);
    EXPECT_EQ(SetSNMPCommunityName(L"other", L"Quorvel"), ERROR_ACCESS_DENIED);
    EXPECT_EQ(CallForText(GetSNMPValueString, L"198.18.0.15", kSysName, L"public", 0, kPatienceMs),
              NoText(DEVICEPROTOCOL_INVALID_DATA));
    EXPECT_EQ(CallForBytes(GetSNMPValueBinary, L"198.18.0.15", kSysName, L"public", 0, kPatienceMs),
              NoBytes(DEVICEPROTOCOL_INVALID_DATA));
    EXPECT_EQ(CallForText(GetStringDataviaNetwork, SCOUTWIN_ITEM_DEVICE_ID, L"198.18.0.15", 0, nullptr,
                          SCOUTWIN_POLICY_DEVICE_ONLY, 0, L"Quorvel", L"public", 0, 0, 0),
              NoText(SCOUTWIN_NO_DEVICE_DATA));
}

}  // namespace
}  // namespace e2e
