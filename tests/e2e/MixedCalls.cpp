/*
 * Runs a table of library calls against one printer and reports by name the ones that went wrong.
 * MakeMixedCalls walks the table from a given position and wraps round at its end, so callers that
 * start at different positions make different calls at the same moment. The calls of one target
 * share its saved list and its cache entry. Blocks that the library hands out are held by a small
 * owner that frees them when the call's lambda returns.
 */
#include "e2e/MixedCalls.h"

#include <scoutwin.h>

#include <functional>
#include <iterator>

namespace e2e {
namespace {

// A block of the library's, given back when it goes.
class Held {
public:
    Held() = default;
    // Two copies would free the same block.
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    ~Held() {
        // FreeData answers a null block with SCOUTWIN_MISSING_ARGUMENT, so an unfilled holder
        // makes no call.
        if (m_block != nullptr) {
            FreeData(&m_block);
        }
    }
    // Hands out the address without freeing what is held, so one holder serves one call.
    HGLOBAL* Variable() { return &m_block; }
    // The binary exports write their block through a BYTE**; the same member receives it, and the
    // destructor frees it in the same way.
    BYTE** Bytes() { return reinterpret_cast<BYTE**>(&m_block); }
    bool IsNull() const { return m_block == nullptr; }

private:
    HGLOBAL m_block = nullptr;
};

// The callback owns both blocks and must free them here. Code and status are ignored, because the
// call is judged by what QueryDeviceAddressSync returns.
void CALLBACK TakeAddresses(int* /*code*/, int* /*status*/, HGLOBAL* ipAddress, HGLOBAL* macAddress) {
    FreeData(ipAddress);
    FreeData(macAddress);
}

struct Call {
    const char* name;
    std::function<bool(const CallTarget&)> made;  // Whether the result was the right one
};

// A position in this table is the number that MakeMixedCalls takes as `first`, so moving an entry
// changes what a given number means.
const Call kCalls[] = {
    {"GetPrinterList",
     [](const CallTarget& target) {
         Held list;
         return GetPrinterList(target.appName.c_str(), list.Variable()) == SCOUTWIN_OK && !list.IsNull();
     }},
    {"MergeDevicelistXML",
     [](const CallTarget& target) {
         // The texts go into the markup unescaped, so the target's name and addresses must hold no
         // "<" or "&". A device that is already saved still makes the merge succeed, so repeated
         // turns give TRUE too.
         const std::wstring option = L"<option><appname>" + target.appName +
                                     L"</appname><devicelist><device>"
                                     L"<ipaddress>" +
                                     target.address + L"</ipaddress><macaddress>" + target.mac +
                                     L"</macaddress></device></devicelist></option>";
         return MergeDevicelistXML(option.c_str()) == TRUE;
     }},
    {"GetSNMPValueString",
     [](const CallTarget& target) {
         Held text;
         return GetSNMPValueString(target.address.c_str(), L"1.3.6.1.2.1.1.1.0", L"public", 1, 3000, text.Variable()) ==
                DEVICEPROTOCOL_SUCCESS;
     }},
    {"GetSelectedDevice",
     [](const CallTarget& target) {
         Held list;
         // The list may be null here: success without a selected device hands out no block.
         return GetSelectedDevice(target.appName.c_str(), list.Variable()) == SCOUTWIN_OK;
     }},
    {"UpdateCache",
     [](const CallTarget& target) {
         return UpdateCache(target.address.c_str(), target.mac.c_str(), L"X1", L"Quorvel") == SCOUTWIN_OK;
     }},
    {"GetHTTPStringData",
     [](const CallTarget& target) {
         Held text;
         return GetHTTPStringData(target.address.c_str(), L"/", text.Variable()) == DEVICEPROTOCOL_SUCCESS;
     }},
    {"GetIPAddressFromCache",
     [](const CallTarget& target) {
         Held address;
         int status = -1;
         return GetIPAddressFromCache(target.mac.c_str(), target.appName.c_str(), nullptr, address.Variable(),
                                      &status) == SCOUTWIN_OK;
     }},
    {"IsOnlineDevice",
     [](const CallTarget& target) {
         BOOL online = FALSE;
         // SCOUTWIN_OK alone only says that the question was answered; the printer must also be
         // reported online.
         return IsOnlineDevice(target.address.c_str(), nullptr, &online) == SCOUTWIN_OK && online;
     }},
    {"GetStringDataviaNetwork",
     [](const CallTarget& target) {
         Held text;
         return GetStringDataviaNetwork(SCOUTWIN_ITEM_DEVICE_ID, target.address.c_str(), SCOUTWIN_KEY_MAC_ADDRESS,
                                        target.mac.c_str(), SCOUTWIN_POLICY_CACHE_IF_VALID, SCOUTWIN_CHECK_AGE,
                                        L"Quorvel", L"public", 1, 3000, 0, text.Variable()) == SCOUTWIN_OK;
     }},
    {"GetDeviceInformation",
     [](const CallTarget& target) {
         Held list;
         return GetDeviceInformation(target.address.c_str(), list.Variable(), nullptr) == SCOUTWIN_OK && !list.IsNull();
     }},
    {"FreeData",
     [](const CallTarget&) {
         Held none;
         return FreeData(none.Variable()) == SCOUTWIN_MISSING_ARGUMENT;
     }},
    {"QueryDeviceAddressSync",
     [](const CallTarget& target) {
         return QueryDeviceAddressSync(target.address.c_str(), target.mac.c_str(), TakeAddresses,
                                       target.appName.c_str(), nullptr) == SCOUTWIN_OK;
     }},
    {"GetMultiDeviceInformation",
     [](const CallTarget& target) {
         const std::wstring ports = L"<ports><port>" + target.address + L"</port></ports>";
         Held list;
         return GetMultiDeviceInformation(ports.c_str(), target.appName.c_str(), list.Variable(), nullptr, FALSE) ==
                    SCOUTWIN_OK &&
                !list.IsNull();
     }},
    {"GetSNMPNextValueBinary",
     [](const CallTarget& target) {
         Held bytes;
         int length = 0;
         // The OID is the column of interface hardware addresses, so the next value is the first
         // row's MAC address, which is six bytes long.
         return GetSNMPNextValueBinary(target.address.c_str(), L"1.3.6.1.2.1.2.2.1.6", L"public", 1, 3000,
                                       bytes.Bytes(), &length) == DEVICEPROTOCOL_SUCCESS &&
                length == 6;
     }},
};

}  // namespace

const int kMixedCallKinds = static_cast<int>(std::size(kCalls));

// A wrong result doesn't stop the run, and a kind that fails twice is listed twice. With 14 kinds,
// first = 13 and count = 3 make the calls 13, 0 and 1: GetSNMPNextValueBinary, GetPrinterList,
// MergeDevicelistXML.
std::vector<std::string> MakeMixedCalls(const CallTarget& target, int first, int count) {
    std::vector<std::string> wrong;
    for (int index = first; index < first + count; ++index) {
        const Call& call = kCalls[index % std::size(kCalls)];
        if (!call.made(target)) {
            wrong.emplace_back(call.name);
        }
    }
    return wrong;
}

}  // namespace e2e
