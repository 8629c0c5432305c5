/*
 * Checks the option document that is built for the add dialog opened from within another one. A
 * record with many texts filled in goes through BuildNestedAddOptions, the result is parsed again,
 * and its children are compared as an exact, ordered list, so that an element too many fails the
 * test as surely as a missing one.
 */
#include "devicelist/NestedAddOptions.h"

#include <gmock/gmock.h>

#include "e2e/support/Document.h"

namespace devicelist {
namespace {

using search::PrinterInfo;
using testing::ElementsAre;

// Every text that an option document's device may carry, and some that it never does.
PrinterInfo Record(const std::wstring& address) {
    // The names must stay in the order in which PrinterInfo declares them, as C++ demands of
    // designated initializers. The driver name, device path, port and vid are the texts that the
    // document must leave out.
    return {.devicename = L"name",
            .modelname = L"model",
            .location = L"site",
            .ipaddress = address,
            .status = L"Normal",
            .macaddress = L"00005E005301",
            .deviceid = L"MDL:X1;",
            .ext = L"more",
            .ipv6address = L"2001:db8::10",
            .systemdescription = L"Test printer",
            .serialnumber = L"ZX1",
            .iotype = L"Local",
            .column1 = L"c1",
            .column2 = L"c2",
            .column3 = L"c3",
            .column4 = L"c4",
            .column5 = L"c5",
            .drivername = L"driver",
            .devicepath = L"path",
            .port = L"port",
            .vid = L"0x1209",
            .comment = L"note",
            .userlocation = L"desk"};
}

// Each child as "name=text".
lab::Strings Children(const e2e::Element& element) {
    lab::Strings children;
    for (const e2e::Element& child : element.children) {
        // An element with children of its own shows as "..." so that its inside can be checked
        // apart from it.
        children.push_back(child.name + '=' + (child.children.empty() ? child.text : "..."));
    }
    return children;
}

TEST(NestedAddOptions, TakesTheSettingsAndOffersTheListedDevicesWithoutTheirUsbNames) {
    Options options;
    options.communityKey = L"Key";
    options.ioType = L"All";
    options.searchUsbScanner = true;
    options.muiFileName = L"my.dll";
    options.vendor = L"Acme";
    options.xmlDevicePath = L"Lists";
    options.ipRangePath = L"Ranges";
    // The password and the caption are set only to show that they are left out: neither is among
    // the children expected below.
    options.loginPassword = L"secret";
    options.dialogCaption = L"Pick";
    const search::PrinterList listed = {Record(L"198.18.0.10"), Record(L"USB001")};

    const e2e::Element root = e2e::ParseDocument(BuildNestedAddOptions(options, &listed));
    EXPECT_EQ(root.name, "option");
    EXPECT_THAT(Children(root), ElementsAre("basiccolumn=3", "dialogmode=1", "snmp_community_key=Key", "iotype=All",
                                            "searchusbscanner=1", "mui_filename=my.dll", "vendor=Acme",
                                            "xmldevicepath=Lists", "iprangepath=Ranges", "devicelist=..."));
    const e2e::Element& list = root.Child("devicelist");
    EXPECT_EQ(list.attributes.at("version"), "1.0.2");
    ASSERT_EQ(list.children.size(), 2u);
    for (const e2e::Element& device : list.children) {
        const std::string address = device["ipaddress"];
        // Both records are alike but for the address, so the one difference is column1, which is
        // emptied for USB001. Its element stays, so each device keeps the same nineteen children.
        EXPECT_THAT(
            Children(device),
            ElementsAre("devicename=name", "modelname=model", "location=site", "comment=note", "userlocation=desk",
                        "ipaddress=" + address, "status=Normal", "macaddress=00005E005301", "deviceid=MDL:X1;",
                        "ext=more", "ipv6address=2001:db8::10", "systemdescription=Test printer", "serialnumber=ZX1",
                        address == "USB001" ? "column1=" : "column1=c1", "column2=c2", "column3=c3", "column4=c4",
                        "column5=c5", "iotype=Local"));
    }

    // Without a list the element is missing altogether, rather than there and empty.
    EXPECT_THAT(e2e::ParseDocument(BuildNestedAddOptions(options, nullptr)).ChildNames(),
                testing::Not(testing::Contains("devicelist")));
}

}  // namespace
}  // namespace devicelist
