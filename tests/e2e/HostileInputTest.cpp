// Texts and documents that no host should pass, and some that an attacker would: every export that takes a text gives
// a result code, nothing that was stored before is lost, and no document makes the parser fetch a file or a URL.
#include <gmock/gmock.h>
#include <scoutwin.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <map>

#include "e2e/support/Block.h"
#include "e2e/support/CancellingHost.h"
#include "e2e/support/Profile.h"
#include "lab/Lab.h"
#include "lab/Printer.h"
#include "platform/Files.h"
#include "platform/RegKey.h"
#include "platform/Text.h"

#include <shlobj.h>

namespace e2e {
namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

constexpr wchar_t kKeeper[] = L"Keeper";
constexpr wchar_t kCommunity[] = L"keep-me";

// One export that takes texts, each of which gets the same one.
struct TextExport {
    const char* name;
    // The tests drop this result: what counts is that the call comes back at all, and what it
    // leaves behind.
    std::function<int(const wchar_t*)> call;
};

std::vector<TextExport> EveryExportThatTakesText(const std::wstring& printer) {
    // Turns an export that gives a block through a pointer into a call with the text alone. Each
    // call gets a variable of its own, so what one text leaves in it can't reach the next.
    const auto listed = [](const auto& call) {
        return [call](const wchar_t* text) {
            Block list;
            return call(text, list.Variable());
        };
    };
    // The same for exports that give bytes and their length. The block's variable is passed as a
    // BYTE**, the type by which these exports take it.
    const auto bytesOf = [](const auto& call) {
        return [call](const wchar_t* text) {
            Block bytes;
            int length = 0;
            return static_cast<int>(call(text, reinterpret_cast<BYTE**>(bytes.Variable()), &length));
        };
    };
    // The device-data exports go to the printer, so that they get as far as parsing what it answers.
    const wchar_t* host = printer.c_str();
    return {
        {"AddFirewallException", [](const wchar_t* t) { return static_cast<int>(AddFirewallException(t, t)); }},
        {"RemoveFirewallException", [](const wchar_t* t) { return static_cast<int>(RemoveFirewallException(t, t)); }},
        {"GetConnectedNWDevices", listed([](auto t, auto v) { return GetConnectedNWDevices(v, t); })},
        {"GetDeviceInformation", listed([](auto t, auto v) { return GetDeviceInformation(t, v, t); })},
        {"GetLocalDeviceInformation", listed([](auto t, auto v) { return GetLocalDeviceInformation(t, t, v); })},
        {"GetMultiDeviceInformation",
         listed([](auto t, auto v) { return GetMultiDeviceInformation(t, t, v, t, TRUE); })},
        {"GetMultiDeviceInformation of the printer", listed([host](auto t, auto v) {
             // The ports document is sound here and names a printer that answers, so the export
             // gets to work with a device while its other texts are hostile. The entry above
             // passes the hostile text as the ports document too.
             const std::wstring ports = std::wstring(L"<ports><port>") + host + L"</port></ports>";
             return GetMultiDeviceInformation(ports.c_str(), t, v, t, TRUE);
         })},
        {"IsOnlineDevice",
         [](const wchar_t* t) {
             BOOL online = 0;
             return IsOnlineDevice(t, t, &online);
         }},
        {"GetPrinterList", listed([](auto t, auto v) { return GetPrinterList(t, v); })},
        {"GetSelectedDevice", listed([](auto t, auto v) { return GetSelectedDevice(t, v); })},
        {"MergeDevicelistXML", [](const wchar_t* t) { return static_cast<int>(MergeDevicelistXML(t)); }},
        {"RefreshDeviceList", [](const wchar_t* t) { return RefreshDeviceList(t, t); }},
        {"RemoveDeviceList", [](const wchar_t* t) { return RemoveDeviceList(t); }},
        {"ShowPropertiesUI", listed([](auto t, auto v) { return ShowPropertiesUI(t, v, nullptr); })},
        {"ShowPropertiesUI with a sink", listed([](auto t, auto v) {
             CancellingSink sink;
             return ShowPropertiesUI(t, v, &sink);
         })},
        {"GetDeviceList", listed([](auto t, auto v) {
             return GetDeviceList(nullptr, 0, ListEveryDevice, t, nullptr, v, CancelWindow);
         })},
        {"GetDeviceList2", listed([](auto t, auto v) {
             CancellingSink sink;
             return GetDeviceList2(nullptr, 0, t, nullptr, v, &sink);
         })},
        {"GetDeviceList_LCode", listed([](auto t, auto v) {
             CancellingSink sink;
             return GetDeviceList_LCode(nullptr, "EN", t, nullptr, v, &sink);
         })},
        {"GetDeviceList3",
         [](const wchar_t* t) {
             std::vector<wchar_t> buffer(1000);
             return GetDeviceList3(CloseAlways, nullptr, 0, ListEveryDevice, t, nullptr, buffer.data(), 1000,
                                   CancelWindow);
         }},
        {"QueryDeviceAddressSync", [](const wchar_t* t) { return QueryDeviceAddressSync(t, t, TakeAddresses, t, t); }},
        {"GetIPAddressFromCache", listed([](auto t, auto v) {
             int status = -1;
             return GetIPAddressFromCache(t, t, t, v, &status);
         })},
        {"UpdateCache", [](const wchar_t* t) { return UpdateCache(t, t, t, t); }},
        {"SetSNMPCommunityName", [](const wchar_t* t) { return SetSNMPCommunityName(t, t); }},
        {"GetSNMPValueString", listed([host](auto t, auto v) { return GetSNMPValueString(host, t, t, 0, 0, v); })},
        {"GetSNMPNextValueString", listed([host](auto t, auto v) { return GetSNMPNextValueString(t, t, t, 0, 0, v); })},
        {"GetSNMPValueInt",
         [host](const wchar_t* t) {
             int value = 0;
             return static_cast<int>(GetSNMPValueInt(host, t, t, 0, 0, &value));
         }},
        {"GetSNMPNextValueInt",
         [](const wchar_t* t) {
             int value = 0;
             return static_cast<int>(GetSNMPNextValueInt(t, t, t, 0, 0, &value));
         }},
        {"GetSNMPValueBinary",
         bytesOf([host](auto t, auto b, auto l) { return GetSNMPValueBinary(host, t, t, 0, 0, b, l); })},
        {"GetSNMPNextValueBinary",
         bytesOf([](auto t, auto b, auto l) { return GetSNMPNextValueBinary(t, t, t, 0, 0, b, l); })},
        {"GetHTTPStringData", listed([host](auto t, auto v) { return GetHTTPStringData(host, t, v); })},
        {"GetHTTPBinaryData", bytesOf([host](auto t, auto b, auto l) { return GetHTTPBinaryData(host, t, b, l); })},
        {"GetHTTPMode",
         [](const wchar_t* t) {
             int mode = -1;
             return static_cast<int>(GetHTTPMode(t, t, &mode));
         }},
        {"SetHTTPData", bytesOf([host](auto t, auto b, auto l) {
             // The body is the text's own first two bytes. That holds for an empty text as well,
             // whose terminating zero is two bytes long on Windows; for null the length has to be
             // 0.
             return SetHTTPData(host, t, t, MODE_HTTP_PLAIN, reinterpret_cast<const BYTE*>(t), t ? 2 : 0, b, l);
         })},
        {"SetHTTPDataWithAuth", bytesOf([host](auto t, auto b, auto l) {
             return SetHTTPDataWithAuth(host, t, t, MODE_HTTP_PLAIN, nullptr, 0, t, t, b, l);
         })},
        {"GetStringDataviaNetwork", listed([host](auto t, auto v) {
             return GetStringDataviaNetwork(SCOUTWIN_ITEM_CAP_XML, host, SCOUTWIN_KEY_MAC_ADDRESS, t,
                                            SCOUTWIN_POLICY_DEVICE_FIRST, SCOUTWIN_CHECK_ALL, t, t, 0, 0, 0, v);
         })},
        {"GetBinaryDataviaNetwork", bytesOf([](auto t, auto b, auto l) {
             return GetBinaryDataviaNetwork(SCOUTWIN_ITEM_DEVICE_IMAGE, t, SCOUTWIN_KEY_PORT_NAME, t,
                                            SCOUTWIN_POLICY_CACHE_IF_VALID, SCOUTWIN_CHECK_ALL, t, t, 0, 0, 0, b, l);
         })},
        {"GetStringDataviaUSB", listed([](auto t, auto v) {
             return GetStringDataviaUSB(SCOUTWIN_ITEM_DEVICE_ID, t, SCOUTWIN_KEY_SERIAL_NUMBER, t,
                                        SCOUTWIN_POLICY_CACHE_ONLY, SCOUTWIN_CHECK_AGE, t, 0, 0, v);
         })},
        {"GetBinaryDataviaUSB", bytesOf([](auto t, auto b, auto l) {
             return GetBinaryDataviaUSB(SCOUTWIN_ITEM_DEVICE_IMAGE, t, SCOUTWIN_KEY_MODEL, t,
                                        SCOUTWIN_POLICY_DEVICE_FIRST, SCOUTWIN_CHECK_ALL, t, 0, 0, b, l);
         })},
        {"GetUSBControlData", bytesOf([](auto t, auto b, auto l) {
             return GetUSBControlData(t, {0xC1, 0, 0, 0}, 0, b, l);
         })},
        {"GetUSBBulkData", bytesOf([](auto t, auto b, auto l) {
             return GetUSBBulkData(t, USBBULK_TWO_COMMANDS, {{0}, 4, {0}, 0}, 0, b, l);
         })},
    };
}

fs::path DeviceDataFolder() {
    return platform::SpecialFolder(CSIDL_COMMON_APPDATA) / L"Quorvel" / L"PrinterData";
}

// A key that is gone and a value that is gone each get a text of their own instead of an error, so
// that Lost sees either as a change.
std::wstring Setting(const std::wstring& key, const std::wstring& name) {
    const auto opened = platform::RegKey::Open(HKEY_CURRENT_USER, L"Software\\" + key);
    return opened ? opened->ReadText(name).value_or(L"(none)") : L"(no key)";
}

// What the library keeps for the user and for all users. Each entry of the address cache and each file of the device
// data is a name of its own, so that what is added later changes none of them.
std::map<std::string, std::string> Stored() {
    std::map<std::string, std::string> stored = {
        {"saved list", ReadBytes(SavedListPath(kKeeper))},
        {"community", platform::Encode(Setting(L"Quorvel\\SNMPCommunityName", L""), CP_UTF8)},
        {"community of NARV", platform::Encode(Setting(L"Quorvel\\SNMPCommunityName", L"NARV"), CP_UTF8)},
        {"tracking", platform::Encode(Setting(L"Quorvel\\NARV\\Keeper", L"OptionValue"), CP_UTF8)},
    };
    const fs::path cache = NarvFolder() / L"NARVCache.xml";
    if (fs::exists(cache)) {
        for (const Element& entry : ReadDocument(cache).children) {
            std::string fields = "cached";
            for (const Element& field : entry.children) {
                fields += ' ' + field.name + '=' + field.text;
            }
            stored[fields] = "";
        }
    }
    // The iterator throws if the folder doesn't exist, so something must have been read from a
    // device before. SetUp sees to that with its GetStringDataviaNetwork call.
    for (const auto& entry : fs::recursive_directory_iterator(DeviceDataFolder())) {
        if (entry.is_regular_file()) {
            stored[entry.path().string()] = ReadBytes(entry.path());
        }
    }
    return stored;
}

// What was stored before and is gone or changed now.
std::vector<std::string> Lost(const std::map<std::string, std::string>& before) {
    // The comparison runs one way: it goes through the earlier names alone, so new entries and
    // files pass, while a missing or altered one is listed. As contents are compared, a file that
    // was written again with the same bytes isn't lost.
    const std::map<std::string, std::string> now = Stored();
    std::vector<std::string> lost;
    for (const auto& [name, value] : before) {
        const auto found = now.find(name);
        if (found == now.end() || found->second != value) {
            lost.push_back(name);
        }
    }
    return lost;
}

// Fills the stores, mostly through the library's own exports, and keeps a picture of them in
// m_stored, against which a test can tell what a hostile text has damaged. The printer is a
// member, so it lives until the test is over.
class HostileInput : public testing::Test {
protected:
    void SetUp() override {
        const std::wstring ports = L"<ports><port>" + m_printer.WideAddress() + L"</port></ports>";
        Block list;
        ASSERT_EQ(SetSNMPCommunityName(kCommunity, L"Quorvel"), ERROR_SUCCESS);
        ASSERT_EQ(GetMultiDeviceInformation(ports.c_str(), kKeeper, list.Variable(), nullptr, TRUE), SCOUTWIN_OK);
        ASSERT_EQ(UpdateCache(m_printer.WideAddress().c_str(), L"00005E00530A", L"X1", L"Quorvel"), SCOUTWIN_OK);
        Block text;
        // Reading the ID from the device makes the library create the device-data folder and its
        // index. Stored and the test of damaged files need both.
        ASSERT_EQ(GetStringDataviaNetwork(SCOUTWIN_ITEM_DEVICE_ID, m_printer.WideAddress().c_str(),
                                          SCOUTWIN_KEY_MAC_ADDRESS, L"00005E00530A", SCOUTWIN_POLICY_DEVICE_FIRST,
                                          SCOUTWIN_CHECK_AGE, L"Quorvel", kCommunity, 0, 0, 0, text.Variable()),
                  SCOUTWIN_OK);
        StoreSetting(L"Quorvel\\NARV\\Keeper", L"OptionValue", L"1");
        m_stored = Stored();
        ASSERT_THAT(ReadDocument(SavedListPath(kKeeper)).Each("device", "macaddress"),
                    testing::ElementsAre("00005E00530A"));
        // Stored gives four fixed names even when no setting was found. More than five means that
        // at least two come from the address cache and the device-data files, without which Lost
        // would have little to find.
        ASSERT_GT(m_stored.size(), 5u);
    }

    const lab::Printer m_printer{{.host = 10, .community = "keep-me", .web = "http"}};
    std::map<std::string, std::string> m_stored;
};

std::wstring Repeated(std::wstring_view part, size_t count) {
    std::wstring text;
    text.reserve(part.size() * count);
    for (size_t index = 0; index < count; ++index) {
        text += part;
    }
    return text;
}

TEST_F(HostileInput, EveryExportGivesAResultAndKeepsWhatIsStored) {
    // Each entity repeats the one before it eight times, so &d; stands for 8 * 8 * 8 = 512 times
    // "Keeper", or 3,072 characters. Each further level would multiply that by eight.
    const std::wstring laughs =
        L"<!DOCTYPE option [<!ENTITY a \"Keeper\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;\">"
        L"<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;\"><!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;\">]>"
        L"<option><appname>&d;</appname></option>";
    // Many of these name Keeper, the list that SetUp saved, in documents that are unclosed, nested
    // 100,000 deep or contain lone surrogates. If a parser kept what it understood before the
    // error, the export could go on to change that list, and Lost would show it.
    const std::wstring texts[] = {
        L"",
        Repeated(L"x", 1 << 20),
        Repeated(L"<a>", 100000) + L"<option><appname>Keeper</appname></option>",
        L"<option><appname>Keeper</appname><dialogmode>2</dialogmode>",
        L"<option><appname>Keeper</appname><devicelist><device><ipaddress>198.18.0.99</ipaddress>",
        L"<ports><port>198.18.0.10</port>",
        L"\xD800<option><appname>Keeper\xDC00</appname></option>\xDFFF",
        L"\x01\x02\x1B[2J\x7F\r\n\t%s%n%x",
        L"..\\..\\Quorvel\\NARV\\Keeper",
        L"Kee*",
        // With a document type, a document counts as malformed: even one whose entity names the saved list.
        L"<!DOCTYPE option [<!ENTITY e \"Keeper\">]><option><appname>&e;</appname></option>",
        laughs,
        L"<option><appname>Keeper</appname><xmldevicepath>..\\..\\..</xmldevicepath></option>",
    };
    for (const TextExport& tried : EveryExportThatTakesText(m_printer.WideAddress())) {
        SCOPED_TRACE(tried.name);
        tried.call(nullptr);
        for (const std::wstring& text : texts) {
            tried.call(text.c_str());
        }
        EXPECT_THAT(Lost(m_stored), IsEmpty());
        // A new picture for the next export: a loss is then reported once, for the export that
        // caused it, and whatever this one added is watched from here on.
        m_stored = Stored();
    }
}

// One export that reads a stored file, and what it does with a damaged one: the result it gives, and whether it writes
// a new file in place of the damaged one, which must then hold what `Summary` gives.
struct StoredFileReader {
    const char* name;
    std::function<int()> call;
    int result;
    // Empty means that the damaged file must stay byte for byte as it is. Otherwise these are the
    // entries that `summary` must find in the new file.
    lab::Strings replacedBy = {};
};

struct StoredFile {
    const char* name;
    fs::path path;
    std::string sound;
    std::string root;  // Its start tag.
    std::function<lab::Strings(const Element&)> summary;
    std::vector<StoredFileReader> readers;
};

// What another user or program could have left: nesting deeper than any parser's stack holds, and a file cut short.
std::vector<std::pair<std::string, std::string>> Damaged(const StoredFile& file) {
    // The position just behind the root's start tag: for "<devicelist>" at the start of the text
    // that is 0 + 12. The nesting goes in there, so a reader still meets the root it expects
    // before the trouble begins. `root` must occur in `sound` exactly as written.
    const size_t inRoot = file.sound.find(file.root) + file.root.size();
    // These 100,000 tags are never closed, so the document is malformed as well as deep, though a
    // parser that works by recursion meets the depth first.
    const std::string nested = platform::Encode(Repeated(L"<a>", 100000), CP_UTF8);
    return {
        {"nested deep", file.sound.substr(0, inRoot) + nested + file.sound.substr(inRoot)},
        {"cut short", file.sound.substr(0, file.sound.size() / 2)},
    };
}

// Atomic because QueryDeviceAddress may report from a thread other than the waiting one. It's
// global because the callback has no argument for a context of the caller's.
std::atomic<int> g_addressReports = 0;

void CALLBACK CountAddresses(int* code, int* status, HGLOBAL* ipAddress, HGLOBAL* macAddress) {
    TakeAddresses(code, status, ipAddress, macAddress);
    // Counts last, so that a waiter that sees the new number knows that TakeAddresses has
    // returned.
    ++g_addressReports;
}

// Must match the appname in `options` below, which is how the exports that take a document find
// the same saved list as those that take this name.
constexpr wchar_t kDamaged[] = L"Damaged";
constexpr wchar_t kPrinterMac[] = L"00005E00530A";

std::vector<StoredFile> StoredFilesOfOthers(const std::wstring& host) {
    // Shared by the closures that pass it on, which run after this function has returned; the
    // pointers from c_str() stay valid as long as one of them exists.
    const auto options = std::make_shared<std::wstring>(
        L"<option><appname>Damaged</appname><devicelist><device><ipaddress>USB007</ipaddress></device>"
        L"</devicelist></option>");
    // Binds one cache or device read to a closure. Everything is captured by value, but `key` is a
    // pointer, so it must be a literal or a constant such as kPrinterMac.
    const auto text = [host](int item, int keyType, const wchar_t* key, int policy) {
        return [=] {
            Block block;
            return GetStringDataviaNetwork(item, host.c_str(), keyType, key, policy, SCOUTWIN_CHECK_AGE, L"Quorvel",
                                           kCommunity, 0, 0, 0, block.Variable());
        };
    };
    const auto bytes = [](auto call) {
        return [call] {
            Block block;
            int length = 0;
            return static_cast<int>(call(reinterpret_cast<BYTE**>(block.Variable()), &length));
        };
    };
    const auto dialog = [options](auto call) {
        return [options, call] {
            int dialogResult = -1;
            Block list;
            return call(options->c_str(), &dialogResult, list.Variable());
        };
    };
    // A list with devices in it turns success into -1, so an export that picks devices out of the
    // damaged file fails its case. A null block and a document without children both pass, and an
    // error code goes through unchanged.
    const auto listed = [](auto call) {
        return [call] {
            Block list;
            const int result = call(list.Variable());
            return result == SCOUTWIN_OK && !list.IsNull() && !list.Document().children.empty() ? -1 : result;
        };
    };
    const auto eachChild = [](const Element& root) {
        lab::Strings children;
        for (const Element& child : root.children) {
            children.push_back(child.name);
        }
        return children;
    };
    const auto devices = [](const Element& root) { return root.Each("device", "ipaddress"); };
    const auto addresses = [](const Element& root) {
        lab::Strings entries;
        for (const Element& entry : root.children) {
            entries.push_back(entry["ipaddress"] + ' ' + entry["macaddress"] + ' ' + entry["modelname"]);
        }
        return entries;
    };
    const std::string cachedAddress = platform::Encode(host, CP_UTF8) + " 00005E00530A X1";
    // The index is taken from the disk when this list is built, so it must be sound at that time:
    // after SetUp and before the first file is damaged. The contents of the other two are written
    // out here and don't depend on what is stored.
    return {
        {"the index of device data",
         DeviceDataFolder() / L"CacheData.xml",
         ReadBytes(DeviceDataFolder() / L"CacheData.xml"),
         "<CacheDeviceList>",
         eachChild,
         {
             {"GetStringDataviaNetwork from the cache",
              text(SCOUTWIN_ITEM_DEVICE_ID, SCOUTWIN_KEY_MAC_ADDRESS, kPrinterMac, SCOUTWIN_POLICY_CACHE_ONLY),
              SCOUTWIN_NO_DEVICE_DATA},
             {"GetBinaryDataviaNetwork from the cache", bytes([host](BYTE** block, int* length) {
                  return GetBinaryDataviaNetwork(SCOUTWIN_ITEM_CAP_XML, host.c_str(), SCOUTWIN_KEY_MAC_ADDRESS,
                                                 kPrinterMac, SCOUTWIN_POLICY_CACHE_ONLY, SCOUTWIN_CHECK_AGE,
                                                 L"Quorvel", kCommunity, 0, 0, 0, block, length);
              }),
              SCOUTWIN_NO_DEVICE_DATA},
             {"GetStringDataviaUSB from the cache",
              [] {
                  Block block;
                  return GetStringDataviaUSB(SCOUTWIN_ITEM_DEVICE_ID, L"USB001", SCOUTWIN_KEY_PORT_NAME, L"USB001",
                                             SCOUTWIN_POLICY_CACHE_ONLY, SCOUTWIN_CHECK_AGE, L"Quorvel", 0, 0,
                                             block.Variable());
              },
              SCOUTWIN_NO_DEVICE_DATA},
             {"GetBinaryDataviaUSB from the cache", bytes([](BYTE** block, int* length) {
                  return GetBinaryDataviaUSB(SCOUTWIN_ITEM_DEVICE_IMAGE, L"USB001", SCOUTWIN_KEY_PORT_NAME, L"USB001",
                                             SCOUTWIN_POLICY_CACHE_ONLY, SCOUTWIN_CHECK_AGE, L"Quorvel", 0, 0, block,
                                             length);
              }),
              SCOUTWIN_NO_DEVICE_DATA},
             // These read the device, and can't record what they read.
             {"GetStringDataviaNetwork from the device",
              text(SCOUTWIN_ITEM_DEVICE_ID, SCOUTWIN_KEY_MAC_ADDRESS, kPrinterMac, SCOUTWIN_POLICY_DEVICE_ONLY),
              SCOUTWIN_OK},
             {"GetStringDataviaNetwork from the cache if valid",
              text(SCOUTWIN_ITEM_DEVICE_ID, SCOUTWIN_KEY_MAC_ADDRESS, kPrinterMac, SCOUTWIN_POLICY_CACHE_IF_VALID),
              SCOUTWIN_OK},
         }},
        {"a saved list",
         SavedListPath(kDamaged),
         "<devicelist><device><ipaddress>198.18.0.10</ipaddress></device>"
         "<selecteddevice><ipaddress>198.18.0.10</ipaddress></selecteddevice></devicelist>",
         "<devicelist>",
         devices,
         {
             {"GetPrinterList", listed([](HGLOBAL* list) { return GetPrinterList(kDamaged, list); }), SCOUTWIN_OK},
             {"GetSelectedDevice", listed([](HGLOBAL* list) { return GetSelectedDevice(kDamaged, list); }),
              SCOUTWIN_OK},
             {"RefreshDeviceList", [options] { return RefreshDeviceList(kDamaged, options->c_str()); }, SCOUTWIN_OK},
             {"MergeDevicelistXML",
              [options] { return static_cast<int>(MergeDevicelistXML(options->c_str())); },
              1,
              {"USB007"}},
             {"ShowPropertiesUI", listed([](HGLOBAL* list) {
                  CancellingSink sink;
                  return ShowPropertiesUI(kDamaged, list, &sink);
              }),
              SCOUTWIN_DEVICE_NOT_CONNECTED},
             {"GetDeviceList", dialog([](auto o, auto r, auto v) {
                  return GetDeviceList(nullptr, 0, ListEveryDevice, o, r, v, CancelWindow);
              }),
              SCOUTWIN_OK},
             {"GetDeviceList2", dialog([](auto o, auto r, auto v) {
                  CancellingSink sink;
                  return GetDeviceList2(nullptr, 0, o, r, v, &sink);
              }),
              SCOUTWIN_OK},
             {"GetDeviceList_LCode", dialog([](auto o, auto r, auto v) {
                  CancellingSink sink;
                  return GetDeviceList_LCode(nullptr, "EN", o, r, v, &sink);
              }),
              SCOUTWIN_OK},
             {"GetDeviceList3", dialog([](auto o, auto r, auto /*list*/) {
                  std::vector<wchar_t> buffer(1000);
                  return GetDeviceList3(CloseAlways, nullptr, 0, ListEveryDevice, o, r, buffer.data(), 1000,
                                        CancelWindow);
              }),
              SCOUTWIN_OK},
         }},
        {"an address cache",
         NarvFolder() / L"NARVCache.xml",
         "<devicecachelist version=\"1.0.1\"><Cacheddevice><ipaddress>198.18.0.99</ipaddress>"
         "<macaddress>00005E00530A</macaddress><modelname>old</modelname></Cacheddevice></devicecachelist>",
         "<devicecachelist version=\"1.0.1\">",
         addresses,
         {
             {"GetIPAddressFromCache",
              [] {
                  Block address;
                  int status = -1;
                  const int result =
                      GetIPAddressFromCache(kPrinterMac, L"App", L"Quorvel", address.Variable(), &status);
                  // Folds three expectations into one number: success, no address, and a status
                  // that has become 1. The start value -1 shows if the export leaves the status
                  // untouched.
                  return result == SCOUTWIN_OK && address.IsNull() && status == 1 ? result : -1;
              },
              SCOUTWIN_OK},
             {"UpdateCache",
              [host] { return UpdateCache(host.c_str(), kPrinterMac, L"X1", L"Quorvel"); },
              SCOUTWIN_OK,
              {cachedAddress}},
             {"QueryDeviceAddress",
              [host] {
                  // Read before the call, since the report may come before it even returns. The
                  // test reads the cache file as soon as this closure is done, so the case also
                  // needs the file to be written before the report.
                  const int before = g_addressReports;
                  const int result = QueryDeviceAddress(host.c_str(), kPrinterMac, CountAddresses, L"App", L"Quorvel");
                  const bool reported =
                      lab::Eventually([&] { return g_addressReports > before; }, std::chrono::minutes(1));
                  return reported ? result : -1;
              },
              SCOUTWIN_OK,
              {cachedAddress}},
             {"QueryDeviceAddressSync",
              [host] { return QueryDeviceAddressSync(host.c_str(), kPrinterMac, TakeAddresses, L"App", L"Quorvel"); },
              SCOUTWIN_OK,
              {cachedAddress}},
         }},
    };
}

// Each of these files may come from another user, or from a program that died while writing it.
TEST_F(HostileInput, EveryExportReadsADamagedStoredFileAsTheDamagedFileThatItIs) {
    for (const StoredFile& file : StoredFilesOfOthers(m_printer.WideAddress())) {
        for (const auto& [damage, damaged] : Damaged(file)) {
            for (const StoredFileReader& reader : file.readers) {
                SCOPED_TRACE(std::string(file.name) + ", " + damage + ": " + reader.name);
                // Damaged anew for each export, since the one before may have put a sound file in
                // its place.
                WriteBytes(file.path, damaged);
                EXPECT_EQ(reader.call(), reader.result);
                const bool kept = ReadBytes(file.path) == damaged;
                EXPECT_EQ(kept, reader.replacedBy.empty());
                if (!kept) {
                    EXPECT_EQ(file.summary(ReadDocument(file.path)), reader.replacedBy);
                }
            }
        }
    }
}

// Every way in which a document can name another resource, for one file or URL.
std::vector<std::wstring> DocumentsThatFetch(const std::wstring& source) {
    const std::wstring quoted = L'"' + source + L'"';
    // parse="text" includes the resource as plain characters, so the include would work even for a
    // file that isn't XML, such as secret.txt.
    const std::wstring include =
        L"<xi:include xmlns:xi=\"http://www.w3.org/2001/XInclude\" href=" + quoted + L" parse=\"text\"/>";
    // Five documents for the exports that read options and two for those that read ports. Several
    // have the reference inside an application name, an address or a port, so that a fetched text
    // could end up in something that the library stores or sends.
    return {
        L"<!DOCTYPE option [<!ENTITY e SYSTEM " + quoted +
            L">]><option><appname>&e;</appname><devicelist><device>"
            L"<ipaddress>&e;</ipaddress></device></devicelist></option>",
        L"<!DOCTYPE option SYSTEM " + quoted + L"><option><appname>Fetch</appname></option>",
        L"<!DOCTYPE option [<!ENTITY % p SYSTEM " + quoted + L"> %p;]><option><appname>Fetch</appname></option>",
        L"<option><appname>Fetch</appname>" + include + L"<devicelist><device><ipaddress>" + include +
            L"</ipaddress></device></devicelist></option>",
        L"<option xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xsi:noNamespaceSchemaLocation=" + quoted +
            L"><appname>Fetch</appname></option>",
        L"<!DOCTYPE ports [<!ENTITY e SYSTEM " + quoted + L">]><ports><port>&e;</port></ports>",
        L"<ports><port>" + include + L"</port></ports>",
    };
}

TEST(Documents, NeverMakeTheParserReadAFileOrAUrl) {
    // The first printer is the one that the exports talk to, and it may get web requests of its
    // own. The second is named in the documents alone, so a request to it means that a document
    // was followed.
    const auto peers = lab::Printer::StartAll({{.host = 10, .web = "http"}, {.host = 20, .web = "http"}});
    const lab::Printer& server = peers[1];
    for (const char* path : {"/entity", "/dtd", "/xinclude", "/schema"}) {
        // This text and the secret file's share "7731", so one search of the stored files finds
        // either.
        server.Serve(path, {.body = "Fetched-7731"});
    }
    const fs::path secret = lab::NewFolder() / "secret.txt";
    WriteBytes(secret, "Leaked-7731");
    // A read moves the access time of a file whose access time is older than its change time.
    const std::string unixSecret = lab::UnixPath(secret);
    lab::Output({"touch", "-a", "-d", "2000-01-01", unixSecret});
    const auto accessTime = [&] { return lab::Output({"stat", "-c", "%X", unixSecret}); };
    const std::string unread = accessTime();

    std::vector<std::wstring> documents;
    const std::wstring url = L"http://" + server.WideAddress();
    // The file is given as a URL and as a plain path, and the server by four paths. With seven
    // documents for each of the six sources, every export gets 42.
    for (const std::wstring& source : {L"file:///" + secret.generic_wstring(), secret.wstring(), url + L"/entity",
                                       url + L"/dtd", url + L"/xinclude", url + L"/schema"}) {
        const auto some = DocumentsThatFetch(source);
        documents.insert(documents.end(), some.begin(), some.end());
    }
    // The files that the library reads back, with the same references in them.
    const std::string planted = platform::Encode(DocumentsThatFetch(url + L"/entity")[0], CP_UTF8);
    // For the exports that take a name or read their own files: the same document lies where the
    // saved list "Fetch" and an address cache are expected. Its root is wrong for both files, but
    // the entity is declared before a reader gets to the root.
    WriteBytes(SavedListPath(L"Fetch"), planted);
    WriteBytes(NarvFolder(L"Planted") / L"NARVCache.xml", planted);

    for (const TextExport& tried : EveryExportThatTakesText(peers[0].WideAddress())) {
        SCOPED_TRACE(tried.name);
        for (const std::wstring& document : documents) {
            tried.call(document.c_str());
        }
        // As a name, this leads to the saved list planted above; as a document, it's just
        // malformed text.
        tried.call(L"Fetch");
    }
    Block list;
    for (const wchar_t* vendor : {L"Planted", L"Fetch"}) {
        GetIPAddressFromCache(L"00005E00530A", L"Fetch", vendor, list.Variable(), nullptr);
        UpdateCache(peers[0].WideAddress().c_str(), L"00005E00530A", L"X1", vendor);
    }
    // This check and the next must come before the control reads at the end, which cause a request
    // and move the access time themselves.
    EXPECT_THAT(server.WebRequests(), IsEmpty());
    EXPECT_EQ(accessTime(), unread);
    // Starts two levels above the address cache's folder, to look at what is stored beside it too.
    // A match means that fetched text got into a file, even if both witnesses missed the read.
    for (const auto& entry : fs::recursive_directory_iterator(NarvFolder().parent_path().parent_path())) {
        if (entry.is_regular_file()) {
            EXPECT_THAT(ReadBytes(entry.path()), Not(HasSubstr("7731"))) << entry.path();
        }
    }

    // Both witnesses see a read.
    EXPECT_EQ(ReadBytes(secret), "Leaked-7731");
    // If the file system kept no access times, the check above would pass whatever the library
    // did; this line would then fail. The single request after it does the same for the server's
    // record.
    EXPECT_NE(accessTime(), unread);
    EXPECT_EQ(GetHTTPStringData(server.WideAddress().c_str(), L"/entity", list.Variable()), DEVICEPROTOCOL_SUCCESS);
    EXPECT_EQ(server.WebRequests().size(), 1u);
}

// Anyone may put a link in a shared folder under the name of a file's temporary file. Under Wine a Unix link stands
// for one: Wine follows it even where Windows would open the link itself.
TEST(SharedFolders, NoReplacementDeletesOrWritesThroughALinkBesideItsFile) {
    // What tests before left, damaged or not, is made anew.
    fs::remove_all(DeviceDataFolder());
    fs::remove(SavedListPath(kKeeper));
    fs::remove(NarvFolder() / L"NARVCache.xml");
    const lab::Printer printer(
        {.host = 10, .objects = {"1.3.6.1.4.1.587.11.5.11.64.1.2.1.9.1 text x1.gif"}, .web = "http"});
    printer.Serve("/IDS/CAP.XML", {.body = "<cap/>"});
    printer.Serve("/images/x1.gif", {.body = "GIF89a"});
    const std::wstring host = printer.WideAddress();
    // The policy asks the device each time, so every call writes its file again instead of being
    // content with the cache. Pictures go through the export for bytes, the other items through
    // the one for strings.
    const auto readFromDevice = [&host](int item) {
        return [&host, item] {
            Block text;
            BYTE* bytes = nullptr;
            int length = 0;
            const int result = item == SCOUTWIN_ITEM_DEVICE_IMAGE
                                   ? GetBinaryDataviaNetwork(item, host.c_str(), SCOUTWIN_KEY_PORT_NAME, host.c_str(),
                                                             SCOUTWIN_POLICY_DEVICE_ONLY, 0, L"Quorvel", nullptr, 0, 0,
                                                             0, &bytes, &length)
                                   : GetStringDataviaNetwork(item, host.c_str(), SCOUTWIN_KEY_PORT_NAME, host.c_str(),
                                                             SCOUTWIN_POLICY_DEVICE_ONLY, 0, L"Quorvel", nullptr, 0, 0,
                                                             0, text.Variable());
            if (HGLOBAL block = bytes; block != nullptr) {
                FreeData(&block);
            }
            return result;
        };
    };
    const std::wstring ports = L"<ports><port>" + host + L"</port></ports>";
    const struct {
        const char* what;
        // A function, because the folder of an item is named by a GUID that the library writes
        // into the index, so the path is known only after the first round of replacements.
        std::function<fs::path()> file;
        std::function<int()> replace;
    } cases[] = {
        {"the cache index", [] { return DeviceDataFolder() / L"CacheData.xml"; },
         readFromDevice(SCOUTWIN_ITEM_DEVICE_ID)},
        {"an item's file",
         [] {
             const std::string guid =
                 ReadDocument(DeviceDataFolder() / L"CacheData.xml").Child("CacheDevice").attributes.at("GUID");
             return DeviceDataFolder() / guid / L"cap.xml";
         },
         readFromDevice(SCOUTWIN_ITEM_CAP_XML)},
        {"the cached picture",
         [] {
             const std::string guid =
                 ReadDocument(DeviceDataFolder() / L"CacheData.xml").Child("CacheDevice").attributes.at("GUID");
             return DeviceDataFolder() / guid / L"image.gif";
         },
         readFromDevice(SCOUTWIN_ITEM_DEVICE_IMAGE)},
        {"the saved list", [] { return SavedListPath(kKeeper); },
         [&ports] {
             Block list;
             return GetMultiDeviceInformation(ports.c_str(), kKeeper, list.Variable(), nullptr, TRUE);
         }},
        {"the address cache", [] { return NarvFolder() / L"NARVCache.xml"; },
         [&host] { return UpdateCache(host.c_str(), L"00005E00530A", L"X1", L"Quorvel"); }},
    };
    // Creates all the files once without links. The second loop then replaces existing files, and
    // by then the index holds the GUID that two of the cases look up.
    for (const auto& each : cases) {
        ASSERT_EQ(each.replace(), SCOUTWIN_OK) << each.what;
    }
    const fs::path elsewhere = lab::NewFolder();
    int planted = 0;
    for (const auto& each : cases) {
        const fs::path file = each.file();
        std::vector<fs::path> targets;
        // Two names that a temporary file could have: for CacheData.xml, "CacheData.xml.1.tmp" and
        // the same with the ID of this thread, on which the replacement is called.
        for (const std::wstring& id : {std::wstring(L"1"), std::to_wstring(GetCurrentThreadId())}) {
            const fs::path link = file.native() + L'.' + id + L".tmp";
            targets.push_back(elsewhere / std::to_wstring(++planted));
            lab::Output({"sh", "-c",
                         "printf kept >'" + lab::UnixPath(targets.back()) + "' && ln -s '" +
                             lab::UnixPath(targets.back()) + "' '" + lab::UnixPath(link) + "'"});
        }
        EXPECT_EQ(each.replace(), SCOUTWIN_OK) << each.what;
        for (const fs::path& target : targets) {
            // Read on the Unix side, without the library. A deleted target gives "gone", one that
            // was written through gives the new content, and both differ from "kept".
            EXPECT_EQ(lab::Output({"sh", "-c", "cat '" + lab::UnixPath(target) + "' 2>/dev/null || printf gone"}),
                      "kept")
                << each.what;
        }
    }
}

}  // namespace
}  // namespace e2e
