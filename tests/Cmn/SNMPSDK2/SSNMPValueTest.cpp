#include <numeric>

#include "Cmn/Common/DeviceTextBounds.h"
#include "Cmn/SNMPSDK2/NetSnmp.h"
#include "Cmn/SNMPSDK2/SSNMPResult.h"
#include "Cmn/SNMPSDK2/SSNMPValueText.h"
#include "Cmn/SNMPSDK2/TestValues.h"

namespace QuorvelFramework::SNMPSDK2 {
namespace {

using namespace std::string_view_literals;

SSNMPOid Counting(std::size_t count) {
    std::vector<std::uint32_t> subIds(count);
    std::iota(subIds.begin(), subIds.end(), 1);
    return SSNMPOid(subIds);
}

TEST(SnmpOid, ParsesOnlyDottedNumbers) {
    const SSNMPOid expected{1, 3, 6, 4294967295, 0};
    EXPECT_EQ(expected.toString(), L"1.3.6.4294967295.0");
    EXPECT_EQ(Oid(L"1.3.6.4294967295.0"), expected);
    EXPECT_EQ(Oid(L".1.3.6.4294967295.0"), expected);
    EXPECT_EQ(Oid(Counting(128).toString()), Counting(128));

    for (const SString& text : {SString(L"sysName.0"), SString(L"1.3.x"), SString(), Counting(129).toString()}) {
        SSNMPOid oid = expected;
        EXPECT_FALSE(oid.parse(text)) << text.c_str();
        EXPECT_EQ(oid, expected);
    }
}

TEST(SnmpOid, OrdersByUnsignedNumbersWithAPrefixFirst) {
    const SSNMPOid ascending[] = {{}, {1, 3, 6}, {1, 3, 6, 1}, {1, 3, 7}, {1, 3, 256}, {1, 3, 4294967295}};
    for (std::size_t index = 1; index < std::size(ascending); ++index) {
        EXPECT_TRUE(ascending[index - 1] < ascending[index]) << index;
        EXPECT_FALSE(ascending[index - 1].startsWith(ascending[index])) << index;
        EXPECT_EQ(ascending[index].startsWith(ascending[index - 1]), index <= 2) << index;
    }
}

TEST(SnmpOid, GrowsAndShrinksAcrossItsInlineStorage) {
    const SSNMPOid whole = Counting(200);
    SSNMPOid oid = Counting(100) + SSNMPOid(whole, 100);
    EXPECT_EQ(oid, whole);
    oid.append(oid);
    EXPECT_EQ(SSNMPOid(oid, 200), whole);
    oid = Counting(3);
    EXPECT_EQ(oid.toString(), L"1.2.3");
    EXPECT_TRUE(SSNMPOid(oid, 4).empty());
}

TEST(SnmpValue, EveryTypeSurvivesAListAndItsCopyOutlivesIt) {
    SSNMPValue bits;
    bits.setBitString(platform::AsBytes("\x00\xA0"sv));
    const SSNMPValue values[] = {SSNMPValue::Null(),
                                 SSNMPValue::NoSuchObject(),
                                 SSNMPValue::NoSuchInstance(),
                                 SSNMPValue::EndOfMibView(),
                                 SSNMPValue::Integer32(-2),
                                 SSNMPValue::Gauge32(0xFFFFFFFE),
                                 SSNMPValue::Counter32(0x80000000),
                                 SSNMPValue::Counter64(1, 2),
                                 SSNMPValue::IpAddress(0xC0A80001),
                                 SSNMPValue::TimeTicks(7),
                                 SSNMPValue::ObjectIdentifier({1, 3, 4294967295}),
                                 Octets("a text that is longer than what the library keeps inside a variable"),
                                 bits};
    for (const SSNMPValue& value : values) {
        SCOPED_TRACE(&value - values);
        SSNMPVarBindMap map;
        {
            SSNMPPdu pdu(SSNMPPduType::Set);
            pdu.addVarBind({1, 3}, value);
            pdu.addVarBind({1, 3}, SSNMPValue::Integer32(99));
            const SSNMPVarBindList copy = SSNMPPdu(pdu).varBindList();
            pdu.release();
            copy.toMap(map);
        }
        const SSNMPValue& kept = map.at({1, 3});
        EXPECT_EQ(kept.getType(), value.getType());
        EXPECT_EQ(kept.asUInt64(), value.asUInt64());
        EXPECT_EQ(kept.asOid(), value.asOid());
        EXPECT_EQ(platform::AsText(kept.getData()), platform::AsText(value.getData()));
    }
    EXPECT_EQ(SSNMPValue::Integer32(-1).asUInt64(), 0xFFFFFFFFFFFFFFFF);
    EXPECT_EQ(platform::AsText(SSNMPValue::Counter64(1, 2).getData()), "\1\0\0\0\2\0\0\0"sv);
}

TEST(SnmpValue, BecomesTextToShow) {
    const struct {
        std::string_view bytes;
        const wchar_t* plain;
        const wchar_t* shown;
    } cases[] = {
        {"", L"", L""},
        {" \"AB\"\t", L" \"AB\"\t", L"AB"},
        {"AB\0CD"sv, L"AB", L"AB"},
        {"\xC3\xBC!", L"\u00FC!", L"\u00FC!"},
        {"B\xFCro", L"", L""},
        {"\xFF\xFF\xFF", L"", L""},
        {"\x80", L"", L""},
        {"\xFD\xE8 SN1\0\0"sv, L"", L"SN1"},
    };
    for (const auto& each : cases) {
        EXPECT_EQ(Octets(each.bytes).asString(), each.plain) << each.bytes;
        EXPECT_EQ(SNMPValueToText(Octets(each.bytes)), each.shown) << each.bytes;
    }
    EXPECT_EQ(SNMPValueToText(SSNMPValue::Gauge32(0x41414141)), L"");
    EXPECT_EQ(FormatMACAddress(Octets("\x00\x1A\x2B\x3C\x4D\xFE"sv)), L"00 1A 2B 3C 4D FE");
    EXPECT_EQ(FormatMACAddress(Octets("12345")), L"");
}

// A text that is cut as it is read is the start of what the whole would have been: blanks, quotes, zeros, a length in
// front and a malformed byte far past the cut count as before, and no character is split.
TEST(SnmpValue, ReadsAsMuchTextAsIsKept) {
    const std::string_view texts[] = {
        "",
        " \"AB\"\t",
        "AB\0CD"sv,
        "\xFD\xE8 SN1\0\0"sv,
        "  \"  Laser \xF0\x9F\x96\xA8 \"  ",
        "\xF0\x9F\x96\xA8\xF0\x9F\x96\xA8x",
        "Laser                                         x",
        "Laser ok, then a malformed byte \x80",
        "\xFF\xFF",
    };
    for (const std::string_view bytes : texts) {
        const SSNMPValue value = Octets(bytes);
        for (const size_t longest : {0, 1, 2, 3, 5, 6, 7, 1000}) {
            EXPECT_EQ(value.asString(longest), QuorvelFramework::Common::FirstUnits(value.asString(), longest))
                << bytes << " " << longest;
            EXPECT_EQ(SNMPValueToText(value, longest),
                      QuorvelFramework::Common::FirstUnits(SNMPValueToText(value), longest))
                << bytes << " " << longest;
        }
    }
    EXPECT_EQ(SSNMPValue::Gauge32(0x41414141).asString(10), L"");
}

TEST(SnmpPdu, ReadsErrorStatusesOfAnyValue) {
    const std::pair<long, SSNMPErrorStatus> cases[] = {
        {-2, SSNMPErrorStatus::Unknown}, {-1, SSNMPErrorStatus::NoError},          {0, SSNMPErrorStatus::NoError},
        {1, SSNMPErrorStatus::TooBig},   {18, SSNMPErrorStatus::InconsistentName}, {19, SSNMPErrorStatus::Unknown},
    };
    for (const auto& [onTheWire, status] : cases) {
        snmp_pdu received{.errstat = onTheWire, .errindex = -1};
        const SSNMPPdu pdu(&received);
        EXPECT_EQ(pdu.getErrorStatus(), status) << onTheWire;
        EXPECT_EQ(pdu.getErrorIndex(), 0U);
    }
}

TEST(SnmpResult, SortsTheLibrarysErrors) {
    const std::pair<const wchar_t*, std::vector<int>> cases[] = {
        {L"TIMEOUT", {-24}},
        {L"ADDRESS_ERROR", {-3}},
        {L"BAD_PDU", {-5, -7, -8, -9, -10, -11, -60}},
        {L"IO_ERROR", {-12}},
        {L"PROTOCOL_ERROR", {-13, -29, -47, -64}},
        {L"SECURITY_ERROR",
         {-30, -31, -32, -33, -34, -35, -36, -37, -39, -41, -42, -43, -44, -45, -46, -48, -49, -50, -63}},
        {L"UNKNOWN", {-1, -6, -38, -40, -66}},
    };
    for (const auto& [name, errors] : cases) {
        for (const int error : errors) {
            EXPECT_STREQ(SSNMPResultToString(MapSnmpError(error)), name) << error;
        }
    }
}

}  // namespace
}  // namespace QuorvelFramework::SNMPSDK2
