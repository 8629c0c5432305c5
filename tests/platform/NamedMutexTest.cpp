#include "platform/NamedMutex.h"

#include <gtest/gtest.h>

#include <future>
#include <thread>

#include <sddl.h>

namespace platform {
namespace {

TEST(NamedMutex, IsSharedWithAnOwnerWhoGrantsOnlyTheRightToWait) {
    constexpr wchar_t kName[] = L"MutexOfAnElevatedProcess";
    SECURITY_ATTRIBUTES security{.nLength = sizeof(security)};
    ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorW(L"D:(A;;0x100000;;;WD)", SDDL_REVISION_1,
                                                                     &security.lpSecurityDescriptor, nullptr));
    const Unique<HLOCAL, LocalFree> descriptor(security.lpSecurityDescriptor);
    const Handle theirs(CreateMutexW(&security, FALSE, kName));
    ASSERT_FALSE(Handle(CreateMutexW(nullptr, FALSE, kName))) << "full access is refused";

    const auto isFree = [&] { return static_cast<bool>(NamedMutexLock(kName, std::chrono::milliseconds(0))); };
    {
        const NamedMutexLock lock(kName, std::chrono::milliseconds(0));
        EXPECT_TRUE(lock);
        EXPECT_FALSE(std::async(std::launch::async, isFree).get());
    }
    EXPECT_TRUE(std::async(std::launch::async, isFree).get());
}

// A stop often comes just as the waiting thread wakes up for it. That thread must still go on, every time.
TEST(NamedMutex, AStopEndsTheWaitForAMutexThatAnotherHolds) {
    constexpr wchar_t kName[] = L"MutexThatAnotherHolds";
    const NamedMutexLock held(kName, std::chrono::milliseconds(0));
    ASSERT_TRUE(held);
    for (int round = 0; round < 3000; ++round) {
        std::stop_source stop;
        std::thread waiter([&] { EXPECT_FALSE(NamedMutexLock(kName, std::chrono::hours(1), stop.get_token())); });
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        stop.request_stop();
        waiter.join();
    }
}

}  // namespace
}  // namespace platform
