// Where the DLL takes its logging configuration from; and that with every logger at trace level, through the property
// files that it reads, no password or pass phrase that it is given or has stored reaches a log: in UTF-8, in UTF-16,
// or in an Authorization header.
#include <gmock/gmock.h>
#include <scoutwin.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <future>

#include "Cmn/Common/SInit.h"
#include "Cmn/SNMPSDK2/SSNMPConfigStorageFactory.h"
#include "e2e/support/Block.h"
#include "e2e/support/CancellingHost.h"
#include "e2e/support/LibraryCopy.h"
#include "e2e/support/Profile.h"
#include "lab/Printer.h"
#include "platform/Files.h"
#include "platform/Text.h"

#include <shlobj.h>

namespace e2e {
namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

const std::wstring kSnmpUser = L"v3user";
const std::wstring kAuthPhrase = L"auth-phrase-6042";
const std::wstring kPrivacyPhrase = L"privacy-phrase-6042";
const std::wstring kHttpUser = L"httpuser";
const std::wstring kHttpPassword = L"http-password-6042";
const std::wstring kLoginUser = L"loginuser";
const std::wstring kLoginPassword = L"login-password-6042";

// The searches' configuration, which the dialog and the device-list exports read.
constexpr wchar_t kSearchConfiguration[] = L"WinDebugAndFile.cfg";

std::string PropertiesAtTrace(const fs::path& logFile) {
    return "[ROLLFILE]\r\n"
           "log4cplus.rootLogger=TRACE, file\r\n"
           "log4cplus.appender.file=log4cplus::FileAppender\r\n"
           "log4cplus.appender.file.File=" +
           platform::Encode(logFile.wstring(), CP_UTF8) +
           "\r\n"
           "log4cplus.appender.file.Append=true\r\n"
           "log4cplus.appender.file.layout=log4cplus::PatternLayout\r\n"
           "log4cplus.appender.file.layout.ConversionPattern=%c %p %m%n\r\n";
}

// No export stores SNMPv3 settings, so they are stored as the library's own framework stores them.
void StoreVersion3User() {
    QuorvelFramework::SInitGuard framework;
    ASSERT_TRUE(framework.initialize());
    namespace snmp = QuorvelFramework::SNMPSDK2;
    snmp::SSNMPv3USMSessionSettings settings;
    settings.user = {.securityName = kSnmpUser,
                     .securityLevel = snmp::SSNMPSecurityLevel::AuthPriv,
                     .authProtocol = snmp::SSNMPAuthProtocol::HmacSha1,
                     .privacyProtocol = snmp::SSNMPPrivacyProtocol::Aes,
                     .authPassPhrase = kAuthPhrase,
                     .privacyPassPhrase = kPrivacyPhrase};
    ASSERT_EQ(snmp::SSNMPConfigStorageFactory::CreateDefault(L"Quorvel")->setSNMPSettings(settings),
              snmp::SSNMPResult::Success);
}

// Every form in which a secret could be written down.
std::vector<std::string> Forms(const std::wstring& user, const std::wstring& secret) {
    const std::string narrow = platform::Encode(secret, CP_UTF8);
    const std::wstring_view wide = secret;
    const auto base64 = [](const std::string& text) {
        constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        std::string encoded;
        for (size_t at = 0; at < text.size(); at += 3) {
            const size_t count = std::min<size_t>(3, text.size() - at);
            uint32_t group = 0;
            for (size_t index = 0; index < 3; ++index) {
                group = group << 8 | (index < count ? static_cast<uint8_t>(text[at + index]) : 0);
            }
            for (size_t index = 0; index <= count; ++index) {
                encoded += kAlphabet[group >> (18 - 6 * index) & 0x3F];
            }
        }
        return encoded;
    };
    return {narrow, std::string(reinterpret_cast<const char*>(wide.data()), wide.size() * sizeof(wchar_t)),
            base64(platform::Encode(user, CP_UTF8) + ':' + narrow)};
}

// The search dialog's button that starts a search of the whole network.
constexpr WPARAM kSearchNowButton = 1014;

std::atomic<HWND> g_dialog;

void CALLBACK KeepWindow(HWND dialog) {
    g_dialog = dialog;
}

// A host that was opened from a document works in the document's folder, where anybody who could write the document
// can put a configuration too.
TEST(Logs, TakeTheSearchesConfigurationFromBesideTheLibraryNeverFromTheCurrentFolder) {
    const fs::path documentFolder = lab::NewFolder();
    ASSERT_TRUE(SetCurrentDirectoryW(documentFolder.c_str()));
    WriteBytes(documentFolder / kSearchConfiguration, PropertiesAtTrace(documentFolder / L"planted.log"));
    const LibraryCopy library;
    WriteBytes(library.Folder() / kSearchConfiguration, PropertiesAtTrace(library.Folder() / L"search.log"));
    const auto getDeviceInformation = library.Export<decltype(GetDeviceInformation)>("GetDeviceInformation");
    const lab::Printer printer({.host = 10});

    // The DLL that the test program imports has no configuration beside it, the copy has one.
    Block list;
    EXPECT_EQ(GetDeviceInformation(printer.WideAddress().c_str(), list.Variable(), nullptr), SCOUTWIN_OK);
    EXPECT_EQ(getDeviceInformation(printer.WideAddress().c_str(), list.Variable(), nullptr), SCOUTWIN_OK);
    EXPECT_EQ(list.Each("macaddress"), lab::Strings{"00005E00530A"});
    // Without it, the next call closes the log.
    fs::remove(library.Folder() / kSearchConfiguration);
    EXPECT_EQ(getDeviceInformation(printer.WideAddress().c_str(), list.Variable(), nullptr), SCOUTWIN_OK);

    EXPECT_FALSE(fs::exists(documentFolder / L"planted.log"));
    EXPECT_THAT(ReadBytes(library.Folder() / L"search.log"), Not(IsEmpty()));
}

TEST(Logs, HoldNoPasswordOrPassPhraseAtTraceLevel) {
    const fs::path deviceLibraryFolder = platform::SpecialFolder(CSIDL_APPDATA) / L"DeviceIOLib";
    const fs::path logFolder = lab::NewFolder();
    // The searches read theirs from beside the DLL.
    const LibraryCopy library;
    WriteBytes(deviceLibraryFolder / L"DeviceIOLibConfig.cfg", PropertiesAtTrace(logFolder / L"unused.log"));
    WriteBytes(library.Folder() / kSearchConfiguration, PropertiesAtTrace(logFolder / L"search.log"));
    StoreVersion3User();
    // Every call goes to the copy.
    const auto getDeviceInformation = library.Export<decltype(GetDeviceInformation)>("GetDeviceInformation");
    const auto getConnectedNWDevices = library.Export<decltype(GetConnectedNWDevices)>("GetConnectedNWDevices");
    const auto isOnlineDevice = library.Export<decltype(IsOnlineDevice)>("IsOnlineDevice");
    const auto getStringDataviaNetwork = library.Export<decltype(GetStringDataviaNetwork)>("GetStringDataviaNetwork");
    const auto setHTTPDataWithAuth = library.Export<decltype(SetHTTPDataWithAuth)>("SetHTTPDataWithAuth");
    const auto getDeviceList = library.Export<decltype(GetDeviceList)>("GetDeviceList");

    const std::string v3User = "createUser " + platform::Encode(kSnmpUser, CP_UTF8) + " SHA " +
                               platform::Encode(kAuthPhrase, CP_UTF8) + " AES " +
                               platform::Encode(kPrivacyPhrase, CP_UTF8);
    const lab::Printer printer({.host = 10,
                                .snmpdConfig = {v3User, "rouser " + platform::Encode(kSnmpUser, CP_UTF8) + " priv"},
                                .web = "http"});
    const std::string httpLogin = platform::Encode(kHttpUser + L':' + kHttpPassword, CP_UTF8);
    printer.Serve("/secure", {.body = "done", .login = httpLogin});
    const std::wstring address = printer.WideAddress();

    // The stored SNMPv3 user, in searches and in device data.
    Block list;
    EXPECT_EQ(getDeviceInformation(address.c_str(), list.Variable(), nullptr), SCOUTWIN_OK);
    EXPECT_EQ(list.Each("macaddress"), lab::Strings{"00005E00530A"});
    EXPECT_EQ(getConnectedNWDevices(list.Variable(), nullptr), SCOUTWIN_OK);
    BOOL online = FALSE;
    EXPECT_EQ(isOnlineDevice(address.c_str(), nullptr, &online), SCOUTWIN_OK);
    Block text;
    getStringDataviaNetwork(SCOUTWIN_ITEM_DEVICE_ID, address.c_str(), SCOUTWIN_KEY_PORT_NAME, address.c_str(),
                            SCOUTWIN_POLICY_DEVICE_ONLY, SCOUTWIN_CHECK_ALL, L"Quorvel", L"", 0, 0, 0, text.Variable());

    // Basic authentication.
    Block reply;
    int length = 0;
    constexpr BYTE kBody[] = "<job/>";
    EXPECT_EQ(setHTTPDataWithAuth(address.c_str(), L"/secure", L"", MODE_HTTP_PLAIN, kBody, sizeof kBody - 1,
                                  kHttpUser.c_str(), kHttpPassword.c_str(), reinterpret_cast<BYTE**>(reply.Variable()),
                                  &length),
              DEVICEPROTOCOL_SUCCESS);

    // The login that a profile dialog sends to each printer that its search finds.
    const std::wstring profile = L"<option><dialogmode>3</dialogmode><appname>Secrets</appname><login_id>" +
                                 kLoginUser + L"</login_id><login_password>" + kLoginPassword +
                                 L"</login_password></option>";
    auto dialog = std::async(std::launch::async, [&] {
        Block chosen;
        return getDeviceList(nullptr, 1033, ListEveryDevice, profile.c_str(), nullptr, chosen.Variable(), KeepWindow);
    });
    const auto loggedIn = [&] {
        for (const lab::WebRequest& request : printer.WebRequests()) {
            if (request.path.find("FileDownload") != std::string::npos &&
                request.headers.find("Authorization") != std::string::npos) {
                return true;
            }
        }
        return false;
    };
    ASSERT_TRUE(lab::Eventually([] { return g_dialog.load() != nullptr; }));
    PostMessageW(g_dialog, WM_COMMAND, kSearchNowButton, 0);
    EXPECT_TRUE(lab::Eventually(loggedIn, std::chrono::seconds(60)));
    PostMessageW(g_dialog, WM_COMMAND, IDCANCEL, 0);
    ASSERT_EQ(dialog.wait_for(std::chrono::seconds(60)), std::future_status::ready);

    // Without the files, the next call's configuration closes the logs.
    fs::remove(deviceLibraryFolder / L"DeviceIOLibConfig.cfg");
    fs::remove(library.Folder() / kSearchConfiguration);
    EXPECT_EQ(getDeviceInformation(address.c_str(), list.Variable(), nullptr), SCOUTWIN_OK);

    // Both files were read: at trace level, each export that reads device data says so.
    std::string logs;
    for (const fs::path& file : {deviceLibraryFolder / L"DeviceIOLib.log", logFolder / L"search.log"}) {
        const std::string bytes = ReadBytes(file);
        EXPECT_THAT(bytes, Not(IsEmpty())) << file;
        logs += bytes;
    }
    EXPECT_THAT(logs, HasSubstr(std::string(platform::AsText(platform::AsBytes(std::wstring_view(L"ENTER:"))))));
    for (const auto& [user, secret] : {std::pair{kSnmpUser, kAuthPhrase}, std::pair{kSnmpUser, kPrivacyPhrase},
                                       std::pair{kHttpUser, kHttpPassword}, std::pair{kLoginUser, kLoginPassword}}) {
        for (const std::string& form : Forms(user, secret)) {
            EXPECT_THAT(logs, Not(HasSubstr(form))) << platform::Encode(secret, CP_UTF8);
        }
    }
}

}  // namespace
}  // namespace e2e
