#include <gtest/gtest.h>

#include "lab/ProcessCounters.h"
#include "platform/Windows.h"
#include "smbport/support/Client.h"

namespace smbtest {
namespace {

// Sockets are handles too. Wine has no count of them, so each possible value is tried.
int CountHandles() {
    int count = 0;
    for (uintptr_t value = 4; value < 0x2000; value += 4) {
        DWORD flags = 0;
        count += GetHandleInformation(reinterpret_cast<HANDLE>(value), &flags) ? 1 : 0;
    }
    return count;
}

void StartUseAndStop() {
    const StartedPort port;
    EXPECT_EQ(Client().Connect(), smb::kOk);
    EXPECT_EQ(Client().Connect(kShare, {5, 445}), smb::kNotConnected);
}

TEST(StartAndStop, LeaksNoThreadHandleOrSocket) {
    constexpr int kCycles = 40;
    // The system and the runtime make a few handles of their own the first time that they need them.
    constexpr int kLateHandles = 5;
    const SambaServer server;
    const int threads = lab::CountThreads();
    StartUseAndStop();
    const int handles = CountHandles();
    ASSERT_GT(handles, 0);

    for (int cycle = 0; cycle < kCycles; ++cycle) {
        StartUseAndStop();
    }
    EXPECT_LE(CountHandles(), handles + kLateHandles);
    // A thread that has ended can stay in the list for a moment.
    ASSERT_TRUE(lab::Eventually([&] { return lab::CountThreads() == threads; }));
    const StartedPort port;
    EXPECT_EQ(lab::CountThreads(), threads + 1);
}

}  // namespace
}  // namespace smbtest
