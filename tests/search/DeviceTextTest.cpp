#include "search/DeviceText.h"

#include <gmock/gmock.h>

namespace search {
namespace {

TEST(DeviceText, FindsAWordOnlyInTheValueOfItsKey) {
    const std::pair<const char*, bool> cases[] = {
        {"MFG:A;MODE:FAX,SCN", true},
        {"mode:scn;", true},
        {"MODE:\"SCN\" \t;", true},
        {"MMODE:SCN;", true},
        {"CMD:SCN;MODE:FAX;", false},
        {"MODE:FAX;CMD:SCN;", false},
        {"MODEL:SCN;", false},
        {"MODE:;SCN", false},
        {"MODE:\"", false},
        {"MODE:", false},
        {"", false},
    };
    for (const auto& [identifier, scans] : cases) {
        EXPECT_EQ(DeviceIdValueContains(identifier, "MODE:", "SCN"), scans) << identifier;
    }
}

TEST(DeviceText, TrimsTrailingBlanksAndEnclosingQuotes) {
    const std::pair<const char*, const char*> cases[] = {
        {"\" a \" \t", " a"}, {" \"a\"", " \"a\""}, {"\"", "\""}, {"  ", ""}};
    for (const auto& [value, trimmed] : cases) {
        EXPECT_EQ(TrimDeviceIdValue(value), trimmed);
    }
}

TEST(DeviceText, ReadsModelAndManufacturerAlsoBehindALengthPrefix) {
    for (const wchar_t* identifier :
         {L"MFG:Acme;MDL:Z:1;", L";;model:Z:1;junk;Manufacturer:Acme", L"MFG:Old;MDL:Z:1;MFG:Acme;XMDL:Other;",
          L"**MFG:Acme;MDL:Z:1;", L"*AMFG:Acme;MDL:Z:1;", L"*:MFG:Acme;MDL:Z:1;", L"A*MDL:Z:1;MFG:Acme;"}) {
        const DeviceNames names = ParseDeviceId(identifier);
        EXPECT_EQ(names.manufacturer, L"Acme") << identifier;
        EXPECT_EQ(names.model, L"Z:1") << identifier;
    }
    EXPECT_EQ(ParseDeviceId(L"*").model, L"");
}

TEST(DeviceText, TakesUsbIdsFromTheInterfacePath) {
    EXPECT_EQ(GetIdFromDevicePath(LR"(\\?\usb#vid_1209&pid_00a1&mi_01)", L"pid_"), L"0x00a1");
    EXPECT_EQ(GetIdFromDevicePath(L"usb#vid_12", L"vid_"), L"0x12");
    EXPECT_EQ(GetIdFromDevicePath(L"USB#VID_1209", L"vid_"), L"");
}

TEST(DeviceText, WritesOnlySixBytesAsAMacAddress) {
    EXPECT_EQ(MacText(platform::Bytes{0x00, 0x01, 0x5E, 0xAB, 0xF0, 0x0F}), L"00015EABF00F");
    EXPECT_EQ(MacText(platform::Bytes(8, 1)), L"");
}

TEST(DeviceText, ReadsStatusBitsAsEachTransportMeansThem) {
    const struct {
        uint8_t status;
        const wchar_t* network;
        const wchar_t* usb;
    } cases[] = {{0x01, L"Normal", L"Normal"}, {0xF2, L"Warning", L"Warning"}, {0x04, L"Error", L"Error"},
                 {0x03, L"Warning", L""},      {0x07, L"Error", L""},          {0x08, L"", L""}};
    for (const auto& each : cases) {
        EXPECT_EQ(NetworkStatusText(each.status), each.network) << +each.status;
        EXPECT_EQ(UsbStatusText(each.status), each.usb) << +each.status;
    }
}

}  // namespace
}  // namespace search
