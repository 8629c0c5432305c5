// What an address query reports when the address cache can't be written.
#include <gtest/gtest.h>

#include <string>

#include "devicelist/engines/AddressTracking.h"
#include "e2e/support/Profile.h"
#include "lab/AllocationFailure.h"
#include "lab/Printer.h"
#include "platform/Text.h"

namespace devicelist {
namespace {

struct Reported {
    int code = -1;
    int status = -1;
};
Reported g_reported;

void CALLBACK Report(int* code, int* status, HGLOBAL* ip, HGLOBAL* mac) {
    g_reported = {*code, *status};
    GlobalFree(*ip);
    GlobalFree(*mac);
}

// A full cache whose texts are all '>', which a file may hold as it is and which the writer spells "&gt;": its markup
// takes four times the text that its reader takes. A block of the file's size, or of the markup's, is refused. The
// device was found, and that is what the host hears; the cache stays as it was.
TEST(AddressCache, AQueryThatFindsItsDeviceSaysSoWhereTheCacheCantBeReadOrWritten) {
    const lab::Printer printer;
    const std::wstring vendor = L"Unwritable";
    const std::string text(kMaxCachedTextLength, '>');
    std::string file = "<devicecachelist version=\"1.0.1\">";
    for (size_t entry = 1; entry < kMaxCachedDevices; ++entry) {
        file += "<Cacheddevice><ipaddress>" + text + "</ipaddress><macaddress>" + text + "</macaddress><modelname>" +
                text + "</modelname></Cacheddevice>";
    }
    file += "</devicecachelist>";
    const std::filesystem::path cache = e2e::NarvFolder(vendor) / L"NARVCache.xml";
    Session session;
    session.options.vendor = vendor;
    std::wstring mac = platform::Decode(printer.Mac(), CP_UTF8);
    std::erase(mac, L':');
    const DeviceAddress asked{printer.WideAddress(), platform::ToUpper(mac)};
    const struct {
        const char* what;
        size_t refusedFrom;
    } cases[] = {
        {"read", file.size()},
        {"written", 2 * sizeof(wchar_t) * file.size()},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.what);
        e2e::WriteBytes(cache, file);
        g_reported = {};

        lab::RefusedBlocks refusing(each.refusedFrom);
        QueryDeviceAddress(session, L"Tracker", asked, Report, true);
        EXPECT_TRUE(refusing.End()) << "memory never ran short";
        EXPECT_EQ(g_reported.code, SCOUTWIN_DEVICE_FOUND);
        EXPECT_EQ(g_reported.status, SCOUTWIN_ADDRESS_UNCHANGED);
        EXPECT_TRUE(e2e::ReadBytes(cache) == file) << "the cache was replaced";
    }
}

}  // namespace
}  // namespace devicelist
