// What the dialog and the saved list ask of devices. The searches are tested through the exports.
#include "devicelist/DeviceFinder.h"

#include <gtest/gtest.h>

#include "devicelist/SameDevice.h"
#include "e2e/support/Profile.h"
#include "lab/Printer.h"

namespace devicelist {
namespace {

using search::PrinterInfo;

PrinterInfo Record(const wchar_t* ioType, const std::wstring& address, const wchar_t* mac) {
    PrinterInfo record;
    record.iotype = ioType;
    record.ipaddress = address;
    record.macaddress = mac;
    return record;
}

TEST(DeviceIdentity, TheDeviceAtTheAddressMustHaveTheSavedMacAddress) {
    const lab::Printer printer({.community = "private"});
    e2e::StoreCommunity(L"Key", L"private", L"Identity");
    Options options;
    options.vendor = L"Identity";
    options.communityKey = L"Key";
    const auto check = [&](const wchar_t* mac) {
        return DeviceFinder(options).CheckDeviceIdentity(Record(L"Network", printer.WideAddress(), mac));
    };
    EXPECT_EQ(check(L"00005E00530A"), search::kResultSameDevice);
    EXPECT_EQ(check(L""), search::kResultSameDevice);
    EXPECT_EQ(check(L"00005E0053FF"), search::kResultNotOperating);
    printer.Stop();
    EXPECT_EQ(check(L"00005E00530A"), search::kResultNotOperating);
}

TEST(DeviceIdentity, AMacAddressIsAskedWithTheCallsCommunityAndNotTheLastOneStored) {
    const lab::Printer printer({.community = "private"});
    e2e::StoreCommunity(L"Key", L"private", L"Shared");
    Options options;
    options.vendor = L"Shared";
    ASSERT_EQ(DeviceFinder(options).LoadSNMPCommunityName(), L"public");
    options.communityKey = L"Key";
    EXPECT_EQ(DeviceFinder(options).GetMacAddress(Record(L"Network", printer.WideAddress(), L"")), L"00005E00530A");
}

TEST(DeviceIdentity, MacAddressesDecideOnlyWhereBothNetworkRecordsHaveOne) {
    const PrinterInfo saved = Record(L"Network", L"10.0.0.1", L"AA");
    const std::pair<PrinterInfo, bool> cases[] = {
        {Record(L"Network", L"10.0.0.2", L"AA"), true}, {Record(L"Network", L"10.0.0.1", L"aa"), false},
        {Record(L"Network", L"10.0.0.1", L""), true},   {Record(L"Network", L"10.0.0.2", L""), false},
        {Record(L"Local", L"10.0.0.1", L"BB"), true},   {Record(L"Local", L"USB001", L"AA"), false},
    };
    for (const auto& [other, same] : cases) {
        EXPECT_EQ(IsSameDevice(saved, other), same) << other.ipaddress << ' ' << other.macaddress;
        EXPECT_EQ(IsSameDevice(other, saved), same);
    }
}

}  // namespace
}  // namespace devicelist
