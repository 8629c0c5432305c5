/*
 * Checks the functions that read a device's identifier, a text of "KEY:value;" items, and decide
 * from it what the device can do. GetDeviceIdField cuts out one value, HasCommandToken looks for
 * an item in the comma list under CMD, IsDeviceOfKind turns the MODE items into kind bits, and
 * IsScanCapable compares the model with lists of names. The tests call them directly on literal
 * texts and need no device.
 */
#include "Cmn/USBSDK/Inner/Cmn_Utils.h"

#include <gtest/gtest.h>

#include "Cmn/Common/SUSBDeviceFilter.h"

namespace QuorvelFramework::USBSDK::Inner {
namespace {

using namespace Common;

// Keys match whatever their case, but whole: MODEL does not answer for MODE. A key without its
// colon is passed over, and spaces and quotes around a value are dropped. A missing key and an
// empty value give the same empty text.
TEST(DeviceId, FieldIsTheTextAfterTheFirstKeyWithAColon) {
    const struct {
        const wchar_t* deviceId;
        const wchar_t* key;
        const wchar_t* value;
    } cases[] = {
        {L"MFG:Acme;MDL:X1;", L"mfg", L"Acme"},
        {L"MFG:Acme;MDL:X1", L"MDL", L"X1"},
        {L"MDL: \"X 1\" ;MDL:X2;", L"MDL", L"X 1"},
        {L"MODEL:X1;MODE:SCN;", L"MODE", L"SCN"},
        {L"\x01,MFG:Acme;", L"MFG", L"Acme"},
        {L"MDL;MFG:Acme;", L"MDL", L""},
        {L"MFG:Acme;MDL", L"MDL", L""},
        {L"MFG:Acme;MDL:", L"MDL", L""},
        {L"", L"MDL", L""},
    };
    for (const auto& each : cases) {
        EXPECT_EQ(GetDeviceIdField(each.deviceId, each.key), each.value) << each.deviceId;
    }
}

TEST(DeviceId, TokenIsAWholeUntrimmedItem) {
    // Empty items before the wanted one do no harm, yet an empty token is not found even among
    // them.
    for (const wchar_t* const deviceId : {L"CMD:EXT;", L"CMD:PCL,ext,PJL;", L"CMD:,,EXT"}) {
        EXPECT_TRUE(HasCommandToken(deviceId, L"EXT")) << deviceId;
        EXPECT_FALSE(HasCommandToken(deviceId, L"")) << deviceId;
    }
    // Items keep their spaces, so " EXT" after a comma differs from "EXT", and a match under
    // another key such as MDL does not count.
    for (const wchar_t* const deviceId : {L"CMD:PCL,EXTX;", L"CMD:EX,PCL;", L"CMD:PCL, EXT;", L"CMD:;MDL:EXT;"}) {
        EXPECT_FALSE(HasCommandToken(deviceId, L"EXT")) << deviceId;
    }
}

TEST(DeviceId, DeviceIsOfTheKindsThatItsModesName) {
    const std::pair<const wchar_t*, std::uint32_t> cases[] = {
        {L"", 0},
        {L"MDL:Quorvel;", 0},
        {L"MODE:SCN,FAX;", kDeviceKindScanner | kDeviceKindFax},
        {L"MODE:fax2;", kDeviceKindFax2},
        {L"MODE:FAX3;", kDeviceKindFax3},
    };
    for (const auto& [deviceId, kinds] : cases) {
        for (std::uint32_t wanted = 0; wanted <= kAllDeviceKinds; ++wanted) {
            // The Any bit is added to each device's own kinds, so a mask with that bit fits even
            // an empty identifier, while a wanted mask of 0 fits nothing.
            EXPECT_EQ(IsDeviceOfKind(deviceId, wanted, true), (wanted & (kinds | kDeviceKindAny)) != 0) << deviceId;
        }
    }
}

TEST(DeviceId, ListedModelsScanWithOrWithoutTheMakersName) {
    constexpr std::wstring_view kAlways[] = {L"", L"A1 Series"};
    constexpr std::wstring_view kStrict[] = {L"B2"};
    constexpr std::wstring_view kLenient[] = {L"C3"};
    const struct {
        const wchar_t* deviceId;
        bool strictly;
        bool leniently;
    } cases[] = {
        {L"MDL:QUORVEL Quorvel a1 series;", true, true},
        {L"MDL:B2;", true, false},
        {L"MDL:QuorvelC3;", false, true},
        {L"MDL:A1;", false, false},
        {L"MDL:Quorvel;", false, false},
    };
    // The first list counts in both modes, the second only with true and the third only with
    // false. The maker's name may be repeated, joined on or absent. A model that is nothing but
    // that name matches no list, although the first one holds an empty entry.
    for (const auto& each : cases) {
        EXPECT_EQ(IsScanCapable(each.deviceId, true, {kAlways, kStrict, kLenient}), each.strictly) << each.deviceId;
        EXPECT_EQ(IsScanCapable(each.deviceId, false, {kAlways, kStrict, kLenient}), each.leniently) << each.deviceId;
    }
}

}  // namespace
}  // namespace QuorvelFramework::USBSDK::Inner
