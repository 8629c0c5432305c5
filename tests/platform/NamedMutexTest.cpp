/*
 * Checks that a named mutex is shared under restricted rights, that being busy is told apart from
 * being refused, and that a stop ends a long wait. The tests hold the mutex on one thread and try
 * it from another, because Windows lets the owning thread take its mutex again.
 */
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
    // Creating a mutex that exists asks for full access to it, which this owner does not grant.
    // The lock below must therefore succeed in another way.
    ASSERT_FALSE(Handle(CreateMutexW(nullptr, FALSE, kName))) << "full access is refused";

    const auto isFree = [&] { return static_cast<bool>(NamedMutexLock(kName, std::chrono::milliseconds(0))); };
    {
        const NamedMutexLock lock(kName, std::chrono::milliseconds(0));
        EXPECT_TRUE(lock);
        // On this thread the same call would succeed, as the thread already owns the mutex.
        EXPECT_FALSE(std::async(std::launch::async, isFree).get());
    }
    EXPECT_TRUE(std::async(std::launch::async, isFree).get());
}

TEST(NamedMutex, TellsABusyMutexFromOneThatTheSystemRefuses) {
    // Events and mutexes share one namespace, so no mutex can be opened or created under this name
    // while the event lives.
    const Handle squatter(CreateEventW(nullptr, TRUE, FALSE, L"NameOfAnEvent"));
    ASSERT_TRUE(squatter);
    const NamedMutexLock held(MutexNameOf(L"Suite\\Printer"), std::chrono::milliseconds(0));
    ASSERT_TRUE(held);
    EXPECT_EQ(held.Error(), DWORD{ERROR_SUCCESS});

    const auto errorOfAnotherThread = [](const std::wstring& name) {
        return std::async(std::launch::async,
                          [name] {
                              const NamedMutexLock lock(name, std::chrono::milliseconds(10));
                              EXPECT_EQ(static_cast<bool>(lock), lock.Error() == ERROR_SUCCESS);
                              EXPECT_EQ(lock.IsBusy(), lock.Error() == WAIT_TIMEOUT);
                              return lock.Error();
                          })
            .get();
    };
    // Busy under this name because MutexNameOf turned the backslash of the held name into an
    // underscore.
    EXPECT_EQ(errorOfAnotherThread(L"Suite_Printer"), DWORD{WAIT_TIMEOUT});
    EXPECT_EQ(errorOfAnotherThread(L"NameOfAnEvent"), DWORD{ERROR_INVALID_HANDLE});
    // The raw name keeps its backslash, which Windows reads as the end of a namespace prefix, so
    // this is a refusal and not a wait.
    const DWORD refused = errorOfAnotherThread(L"Suite\\Printer");
    EXPECT_NE(refused, DWORD{WAIT_TIMEOUT});
    EXPECT_NE(refused, DWORD{ERROR_SUCCESS});

    std::stop_source stop;
    stop.request_stop();
    // The stop is already requested, yet the refusal is what must be reported, and without waiting
    // the hour.
    EXPECT_EQ(NamedMutexLock(L"NameOfAnEvent", std::chrono::hours(1), stop.get_token()).Error(),
              DWORD{ERROR_INVALID_HANDLE});
    EXPECT_EQ(MutexNameOf(L"C:\\Apps\\Host.exe_x"), L"C:_Apps_Host.exe_x");
}

// A stop often comes just as the waiting thread wakes up for it. That thread must still go on, every time.
TEST(NamedMutex, AStopEndsTheWaitForAMutexThatAnotherHolds) {
    constexpr wchar_t kName[] = L"MutexThatAnotherHolds";
    const NamedMutexLock held(kName, std::chrono::milliseconds(0));
    ASSERT_TRUE(held);
    // The moment at which stop and wake-up meet is short, so one round would seldom hit it.
    for (int round = 0; round < 3000; ++round) {
        std::stop_source stop;
        // If the stop were missed, the join below would hang for the hour.
        std::thread waiter([&] { EXPECT_FALSE(NamedMutexLock(kName, std::chrono::hours(1), stop.get_token())); });
        // Gives the waiter time to start waiting in many of the rounds; a stop that comes earlier
        // must end it just as well.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        stop.request_stop();
        waiter.join();
    }
}

}  // namespace
}  // namespace platform
