#include "smbport/rpc/NdrEngine.h"

#include <gmock/gmock.h>

#include "smbport/rpc/Pass.h"
#include "smbport/rpc/SecurityTypes.h"

namespace rpc {

struct Inner {
    uint32_t* c;
};
NDR_STRUCT(Inner, NDR_FIELD(c));

struct Outer {
    Inner* a;
    uint16_t* b;
    uint8_t tag;
};
NDR_STRUCT(Outer, NDR_FIELDS(a, b, tag));

NDR_COUNTED_LIST(Numbers, count, uint32_t, values);

struct Trailing {
    uint32_t count;
    uint16_t values[3];
};
NDR_STRUCT(Trailing, NDR_FIELD(count), NDR_FIELD(values).SizedBy(NDR_FIELD(count)));

namespace test {
namespace {

TEST(NdrEngine, ReferentsFollowDepthFirstAndUnusedBytesAreZero) {
    Pass pass;
    uint8_t noise[64];
    std::fill(std::begin(noise), std::end(noise), 0xFF);
    uint8_t* noisePointer = noise;
    ASSERT_EQ(pass.Value(kUint8, &noisePointer, Form::RefArray, sizeof(noise)), NdrError::None);
    pass.stream.Reset();

    uint32_t c = 0xC;
    uint16_t b = 0xB;
    Inner a{&c};
    Outer outer{&a, &b, 7};
    ASSERT_EQ(pass.Value(kType<Outer>, &outer), NdrError::None);
    ASSERT_EQ(pass.Value(kUint32, &c), NdrError::None);
    const char* expected = "pppppppp pppppppp 07000000 pppppppp 0c000000 0b000000 0c000000";
    EXPECT_EQ(pass.Words(expected), expected);
}

TEST(NdrEngine, WritesStringsWithAndWithoutTheirTerminator) {
    const uint16_t units[] = {'a', 0xE9, 0x20AC, 0};
    const std::pair<const TypeInfo*, const void*> strings[] = {{&kWideString, "a\u00E9\u20AC"},
                                                               {&kUint16String, units}};
    for (auto [type, text] : strings) {
        Pass whole;
        EXPECT_EQ(whole.Value(*type, &text, Form::Ref), NdrError::None);
        EXPECT_EQ(whole.Words(), "04000000 00000000 04000000 6100e900 ac200000");
        Pass cut;
        cut.stream.options.noTerminator = true;
        EXPECT_EQ(cut.Value(*type, &text, Form::Ref), NdrError::None);
        EXPECT_EQ(cut.Words(), "04000000 00000000 03000000 6100e900 ac20");
    }
}

TEST(NdrEngine, RefusesTextsThatCannotBeSent) {
    const std::pair<std::string, NdrError> cases[] = {
        {std::string(255, 'x'), NdrError::None}, {std::string(256, 'x'), NdrError::StringTooLong},
        {"a\x80", NdrError::InvalidUtf8},        {"\xE2\x82", NdrError::InvalidUtf8},
        {"\U0001F5A8", NdrError::InvalidUtf8},   {"a\xC0\x80z", NdrError::InvalidUtf8},
    };
    for (const auto& [text, error] : cases) {
        WideString pointer = text.c_str();
        EXPECT_EQ(Pass().Value(kWideString, &pointer, Form::Unique), error) << text;
    }
    WideString null = nullptr;
    EXPECT_EQ(Pass().Value(kWideString, &null, Form::Ref), NdrError::NullReferencePointer);
}

TEST(NdrEngine, ChecksAReceivedStringBeforeItAllocates) {
    const struct {
        const char* wire;
        NdrError error;
        const char* text = nullptr;
    } cases[] = {
        {"00000000 00000000 00000000", NdrError::None, ""},
        {"02000000 00000000 02000000 ac20ac20", NdrError::None, "\u20AC\u20AC"},
        {"55555555 00000000 02000000 61000000", NdrError::None, "a"},  // Three times this count wraps.
        {"02000000 01000000 01000000 6100", NdrError::StringOffset},
        {"01000000 00000000 02000000 61000000", NdrError::StringTooLong},
        {"ffffffff 00000000 01010000", NdrError::StringTooLong},
        {"03000000 00000000 03000000 61006200", NdrError::BeyondData},
    };
    for (const auto& each : cases) {
        Pass pass(Wire(each.wire));
        WideString text = nullptr;
        EXPECT_EQ(pass.Value(kWideString, &text, Form::Ref), each.error) << each.wire;
        EXPECT_STREQ(text, each.text) << each.wire;
        EXPECT_LT(pass.heap.Total(), 1000U) << each.wire;
    }
}

TEST(NdrEngine, ChecksAReceivedArrayBeforeItAllocates) {
    const std::pair<const char*, NdrError> cases[] = {
        {"00000000 pppppppp 00000000", NdrError::None},
        {"01000000 pppppppp 02000000 01000000 02000000", NdrError::CountMismatch},
        {"01000040 pppppppp 01000040 01000000", NdrError::BeyondData},  // Four times this count wraps.
    };
    for (const auto& [wire, error] : cases) {
        Pass pass(Wire(wire));
        Numbers numbers{};
        EXPECT_EQ(pass.Value(kType<Numbers>, &numbers), error) << wire;
        EXPECT_EQ(numbers.values != nullptr, error == NdrError::None) << wire;
    }
}

TEST(NdrEngine, ReadsABigEndianPeer) {
    Pass pass(Wire("01020304 05060708 090a0b0c 0d0e0f10"));
    pass.stream.options.swap = true;
    GUID guid{};
    ASSERT_EQ(pass.Value(kType<GUID>, &guid), NdrError::None);
    EXPECT_EQ(guid.time_low, 0x01020304U);
    EXPECT_EQ(guid.time_hi_and_version, 0x0708);
    EXPECT_THAT(guid.clock_seq, testing::ElementsAre(9, 10));
}

TEST(NdrEngine, CountOfATrailingArrayStandsBeforeItsStruct) {
    Trailing value{3, {7, 8, 9}};
    Trailing* pointer = &value;
    Pass out;
    ASSERT_EQ(out.Value(kType<Trailing>, &pointer, Form::Ref), NdrError::None);
    EXPECT_EQ(out.Words(), "03000000 03000000 07000800 0900");

    Pass in(out.stream.Data());
    ASSERT_EQ(in.Value(kType<Trailing>, &pointer, Form::Ref), NdrError::None);
    EXPECT_NE(pointer, &value);
    EXPECT_THAT(pointer->values, testing::ElementsAre(7, 8, 9));
    EXPECT_EQ(Pass(Wire("01000000 03000000 07000800 0900")).Value(kType<Trailing>, &pointer, Form::Ref),
              NdrError::CountMismatch);
}

TEST(NdrEngine, RefusesFormsThatDoNotFitTheType) {
    const TypeInfo& aUnion = kType<security_ace_object_ctr>;
    const struct {
        const TypeInfo& type;
        Form form;
        NdrError error;
    } cases[] = {
        {aUnion, Form::InPlace, NdrError::UnionWithoutSwitch},
        {aUnion, Form::Unique, NdrError::PointerOrArrayOfUnion},
        {aUnion, Form::Switched, NdrError::IllegalSwitchValue},
        {kUint32, Form::Switched, NdrError::SwitchOnNonUnion},
        {kWideString, Form::UniqueArray, NdrError::ArrayOfVariableType},
        {kWideString, Form::InPlace, NdrError::VariableParameterInPlace},
        {kType<Trailing>, Form::InPlace, NdrError::VariableParameterInPlace},
        {kUint32, Form{2}, NdrError::InvalidOuterForm},
    };
    for (const auto& each : cases) {
        uint64_t local = 0;
        EXPECT_EQ(Pass().Value(each.type, &local, each.form, 1), each.error) << each.type.name;
    }
}

TEST(NdrEngine, FailsWithoutAnOperationAHeapOrRoom) {
    uint32_t word = 0;
    const auto errorOf = [&word](NdrStream&& stream) {
        EXPECT_FALSE(TopLevelStep({.stream = &stream, .type = &kUint32, .local = reinterpret_cast<std::byte*>(&word)}));
        return stream.Error();
    };
    NdrHeap heap;
    EXPECT_EQ(errorOf({Operation::None, Direction::In, &heap}), NdrError::InvalidOperation);
    EXPECT_EQ(errorOf({Operation::Marshal, Direction::In, nullptr}), NdrError::AllocationFailed);
    uint32_t* pointer = &word;
    EXPECT_EQ(Pass().Value(kUint32, &pointer, Form::RefArray, 16 * 1024 * 1024), NdrError::GrowFailed);
}

TEST(NdrEngine, TracesEachValueAndTheError) {
    std::vector<std::string> lines;
    Pass pass(Wire("41014243 44454647 pppppppp"), Direction::Out);
    pass.stream.options.traceSink = [&lines](std::string_view line) { lines.emplace_back(line); };
    dom_sid sid{};
    EXPECT_EQ(pass.Value(kType<dom_sid>, &sid), NdrError::BeyondData);
    using testing::HasSubstr;
    EXPECT_THAT(lines,
                testing::IsSupersetOf(std::vector<::testing::Matcher<std::string>>{
                    "UO 02 .. sid_rev_num         get 1@0   =   65 {41} A",
                    "UO 02 .. id_auth[5]          get 1@7   =   71 {47} G", "UO 02 .. sub_auths           --OUTER--",
                    AllOf(HasSubstr("ERROR=-3 REF="), HasSubstr(" OFFSET=12 SIZE=12/12"))}));
}

}  // namespace
}  // namespace test
}  // namespace rpc
