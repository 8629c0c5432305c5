#include "Cmn/Common/SInit.h"

#include <gmock/gmock.h>

#include <atomic>
#include <clocale>
#include <mutex>
#include <thread>

#include <curl/curl.h>

#include "Cmn/CrALSDK/SCrALSession.h"
#include "Cmn/LogCapture.h"
#include "Cmn/NetSDK/SSocket.h"
#include "Cmn/SNMPSDK2/NetSnmp.h"
#include "Cmn/SNMPSDK2/NetSnmpLibrary.h"
#include "crypto/cral/CrAL.h"
#include "lab/ImportRedirection.h"
#include "smbport/netsmb/Device.h"

namespace QuorvelFramework {
namespace {

constexpr char kAllPieces[] = "crypto sockets snmp http smb ";

bool SocketsWork() {
    return NetSDK::SDatagramSocket().open(NetSDK::SAddressFamily::IPv4) == NetSDK::SNetResult::Success;
}

bool SnmpIsStarted() {
    const SCriticalSectionLock lock(SNMPSDK2::NetSnmpLibraryLock());
    return netsnmp_ds_get_string(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_APPTYPE) != nullptr;
}

std::atomic<int> g_httpAllocations = 0;

void* CountedMalloc(size_t size) {
    ++g_httpAllocations;
    return std::malloc(size);
}

void* CountedRealloc(void* block, size_t size) {
    ++g_httpAllocations;
    return std::realloc(block, size);
}

char* CountedStrdup(const char* text) {
    ++g_httpAllocations;
    return _strdup(text);
}

void* CountedCalloc(size_t count, size_t size) {
    ++g_httpAllocations;
    return std::calloc(count, size);
}

// Once libcurl's global state is set up, a further set-up only counts one more reference, and keeps the memory
// functions that the first one chose. So the HTTP library was started when a handle made now takes no memory from here.
bool HttpIsStarted() {
    static std::mutex turn;
    const std::scoped_lock lock(turn);
    g_httpAllocations = 0;
    if (curl_global_init_mem(CURL_GLOBAL_NOTHING, CountedMalloc, std::free, CountedRealloc, CountedStrdup,
                             CountedCalloc) != CURLE_OK) {
        ADD_FAILURE() << "libcurl's global set-up";
        return false;
    }
    curl_easy_cleanup(curl_easy_init());
    curl_global_cleanup();
    return g_httpAllocations == 0;
}

std::string StartedPieces() {
    const bool cryptoWorks = CrALSDK::SCrALSession().open() == CrALSDK::SCryptoResult::Success;
    return std::string(cryptoWorks ? "crypto " : "") + (SocketsWork() ? "sockets " : "") +
           (SnmpIsStarted() ? "snmp " : "") + (HttpIsStarted() ? "http " : "") +
           (smb::FindDeviceNode("nsmb0") ? "smb " : "");
}

TEST(SInit, RunsFromTheFirstReferenceToTheLast) {
    SInit::Uninitialize();  // unmatched, so without effect
    ASSERT_TRUE(SInit::Initialize());
    {
        SInitGuard guard;
        ASSERT_TRUE(guard.initialize() && guard.initialize());
    }
    EXPECT_EQ(StartedPieces(), kAllPieces);
    SInit::Uninitialize();
    EXPECT_EQ(StartedPieces(), "");
}

TEST(SInit, LeavesTheHostsSocketsAlone) {
    ASSERT_TRUE(NetSDK::StartSocketSystem());
    EXPECT_TRUE(SInitGuard().initialize());
    EXPECT_TRUE(SocketsWork());
    NetSDK::StopSocketSystem();
}

TEST(SInit, LeavesTheHostsLocaleAlone) {
    std::setlocale(LC_ALL, "C");
    EXPECT_TRUE(SInitGuard().initialize());
    EXPECT_STREQ(std::setlocale(LC_ALL, nullptr), "C");
}

int WSAAPI RefuseStartup(WORD /*version*/, WSADATA* /*data*/) {
    return WSASYSNOTREADY;
}

TEST(SInit, FailsWithoutSocketsAndNeverTakesTheHostsReference) {
    const LogCapture log;
    ASSERT_TRUE(NetSDK::StartSocketSystem());
    lab::ImportRedirection imports(GetModuleHandleW(nullptr));
    imports.Redirect<decltype(WSAStartup)>("WSAStartup", RefuseStartup);

    EXPECT_FALSE(SInitGuard().initialize());
    EXPECT_TRUE(log.contains(L"unable to initialize socket system"));
    EXPECT_EQ(StartedPieces(), "sockets ");
    {
        // The SNMP library also starts by itself, on first use.
        const SNMPSDK2::SNetSnmpLock lock;
        SNMPSDK2::ShutdownNetSnmp();
    }
    EXPECT_EQ(StartedPieces(), "sockets ");
    NetSDK::StopSocketSystem();
    EXPECT_EQ(StartedPieces(), "");
}

decltype(&WSAStartup) g_systemStartup = nullptr;
int g_startupCalls = 0;
int g_refusedStartup = 0;

int WSAAPI RefuseOneStartup(WORD version, WSADATA* data) {
    return ++g_startupCalls == g_refusedStartup ? WSASYSNOTREADY : g_systemStartup(version, data);
}

// Several pieces start sockets of their own. Whichever of those start-ups fails, nothing stays started.
TEST(SInit, UndoesTheHttpLibraryWithThePiecesBeforeAFailure) {
    g_systemStartup = reinterpret_cast<decltype(&WSAStartup)>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ws2_32.dll"), "WSAStartup")));
    ASSERT_NE(g_systemStartup, nullptr);
    lab::ImportRedirection imports(GetModuleHandleW(nullptr));
    imports.Redirect<decltype(WSAStartup)>("WSAStartup", RefuseOneStartup);
    g_refusedStartup = 0;
    g_startupCalls = 0;
    ASSERT_TRUE(SInit::Initialize());
    SInit::Uninitialize();
    const int startups = g_startupCalls;

    std::vector<std::wstring> failures;
    for (g_refusedStartup = 1; g_refusedStartup <= startups; ++g_refusedStartup) {
        SCOPED_TRACE(testing::Message() << "start-up " << g_refusedStartup << " of " << startups);
        const LogCapture log;
        g_startupCalls = 0;
        if (!SInit::Initialize()) {
            ASSERT_EQ(log.lines().size(), 1u);
            failures.push_back(log.lines().front());
        } else {
            SInit::Uninitialize();
        }
        EXPECT_EQ(StartedPieces(), "");
    }
    EXPECT_THAT(failures, testing::Contains(L"[ERROR] SInit::DoInitialize: unable to initialize http"));
    EXPECT_THAT(failures, testing::Contains(L"[ERROR] SInit::DoInitialize: unable to initialize smb"));
    EXPECT_THAT(failures, testing::Contains(L"[ERROR] SInit::DoInitialize: unable to initialize socket system"))
        << testing::PrintToString(failures);
}

TEST(SInit, HoldsNoReferenceAfterAFailureAndTriesAgain) {
    const LogCapture log;
    ASSERT_EQ(crypto::C_Initialize(), crypto::CRAL_OK);
    EXPECT_FALSE(SInit::Initialize());
    EXPECT_TRUE(log.contains(SLogLevel::Error, L"SInit::DoInitialize: unable to initialize CrAL system"));
    EXPECT_EQ(log.entries().at(0).function, L"QuorvelFramework::SInit::DoInitialize");
    EXPECT_EQ(log.entries().at(0).file, L"Cmn\\Common\\SInit");
    ASSERT_EQ(crypto::C_Finalize(), crypto::CRAL_OK);
    EXPECT_EQ(StartedPieces(), "");

    SInitGuard guard;
    EXPECT_TRUE(guard.initialize());
    EXPECT_EQ(StartedPieces(), kAllPieces);
}

std::string g_steps;

template <char kName, bool kStarts>
constexpr SStartupPiece kPiece{[] {
                                   g_steps += {'+', kName};
                                   return kStarts;
                               },
                               [] {
                                   g_steps += {'-', kName};
                               },
                               L"failed"};

TEST(SInit, UndoesOnlyThePiecesBeforeAFailureInReverse) {
    const SStartupPiece pieces[] = {kPiece<'a', true>, kPiece<'b', true>, kPiece<'c', false>, kPiece<'d', true>};
    g_steps.clear();
    EXPECT_FALSE(SInit::DoInitialize(pieces));
    EXPECT_EQ(g_steps, "+a+b+c-b-a");
}

TEST(SInit, IsWhollyStartedForEveryThreadThatHoldsAReference) {
    std::atomic<int> incomplete = 0;
    for (int round = 0; round < 10; ++round) {
        {
            std::vector<std::jthread> threads;
            for (int thread = 0; thread < 6; ++thread) {
                threads.emplace_back([&] {
                    for (int turn = 0; turn < 5; ++turn) {
                        SInitGuard guard;
                        incomplete += guard.initialize() && StartedPieces() == kAllPieces ? 0 : 1;
                    }
                });
            }
        }
        ASSERT_EQ(StartedPieces(), "");
    }
    EXPECT_EQ(incomplete, 0);
}

TEST(NetSnmpLibrary, StartsSilentlyWithTheLockAndAgainAfterAStop) {
    testing::internal::CaptureStderr();
    for (int round = 0; round < 2; ++round) {
        const SNMPSDK2::SNetSnmpLock lock;
        SNMPSDK2::EnsureNetSnmpInitialized();
        EXPECT_TRUE(SnmpIsStarted() && SocketsWork());
        EXPECT_NE(usm_get_user(nullptr, 0, ""), nullptr);
        snmp_log(LOG_ERR, "unheard\n");
        SNMPSDK2::ShutdownNetSnmp();
        SNMPSDK2::ShutdownNetSnmp();
        EXPECT_EQ(StartedPieces(), "");
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

}  // namespace
}  // namespace QuorvelFramework
