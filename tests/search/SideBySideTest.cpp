#include "search/SideBySide.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <new>
#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

#include "lab/AllocationFailure.h"
#include "platform/Handle.h"

namespace search {
namespace {

using namespace std::chrono_literals;

// Each call waits until as many calls as may run at once have begun, which only calls side by side can reach.
TEST(SideBySide, RunsEachPieceOnceWithAsManyAtATimeAsAllowed) {
    for (const size_t most : {1u, 3u, 5u}) {
        constexpr size_t kCount = 15;
        std::mutex lock;
        std::condition_variable changed;
        size_t running = 0;
        size_t mostRunning = 0;
        size_t begun = 0;
        bool allWaitedFor = true;
        std::vector<int> calls(kCount);
        SideBySide pieces(most);
        for (size_t index = 0; index < kCount; ++index) {
            pieces.Add([&, index] {
                std::unique_lock held(lock);
                ++calls[index];
                mostRunning = std::max(mostRunning, ++running);
                const size_t round = begun++ / most;
                changed.notify_all();
                allWaitedFor &= changed.wait_for(held, 10s, [&] { return begun >= (round + 1) * most; });
                --running;
            });
        }
        pieces.Finish();
        EXPECT_EQ(mostRunning, most);
        EXPECT_TRUE(allWaitedFor) << most;
        EXPECT_THAT(calls, testing::Each(1)) << most;
    }
}

// More searches at once than the process's bound has threads for: each piece waits until every search has begun one,
// which a search that is left no thread reaches on its caller's thread, and then holds its thread for a while, so
// that the threads of all the searches would run at once if they could.
TEST(SideBySide, SearchesAtOnceShareTheProcesssThreadsAndEachGoesOnWithoutThem) {
    constexpr size_t kSearches = kMostSideBySideInProcess / kMostSideBySide + 1;
    std::mutex lock;
    std::condition_variable changed;
    std::vector<size_t> begun(kSearches);
    size_t runningOnThreads = 0;
    size_t mostOnThreads = 0;
    bool allWaitedFor = true;
    const auto search = [&](size_t which) {
        const std::thread::id caller = std::this_thread::get_id();
        SideBySide pieces;
        for (size_t index = 0; index < kMostSideBySide; ++index) {
            pieces.Add([&, which, caller] {
                const size_t onThread = std::this_thread::get_id() != caller ? 1 : 0;
                {
                    std::unique_lock held(lock);
                    ++begun[which];
                    runningOnThreads += onThread;
                    mostOnThreads = std::max(mostOnThreads, runningOnThreads);
                    changed.notify_all();
                    allWaitedFor &= changed.wait_for(held, 20s, [&] { return std::ranges::count(begun, 0u) == 0; });
                }
                std::this_thread::sleep_for(200ms);
                const std::lock_guard held(lock);
                runningOnThreads -= onThread;
            });
        }
        pieces.Finish();
    };
    std::vector<std::thread> callers;
    for (size_t which = 0; which < kSearches; ++which) {
        callers.emplace_back(search, which);
    }
    for (std::thread& caller : callers) {
        caller.join();
    }
    EXPECT_TRUE(allWaitedFor);
    EXPECT_THAT(begun, testing::Each(kMostSideBySide));
    EXPECT_LE(mostOnThreads, kMostSideBySideInProcess);
}

TEST(SideBySide, ThrowsTheFirstFailureOnceTheOthersHaveEndedAndDropsTheRest) {
    std::atomic<size_t> ended = 0;
    size_t endedWhenThrown = 0;
    {
        SideBySide pieces(4);
        for (size_t index = 0; index < 1000; ++index) {
            pieces.Add([&, index] {
                if (index == 2) {
                    throw std::runtime_error("no answer");
                }
                std::this_thread::sleep_for(50ms);
                ++ended;
            });
        }
        EXPECT_THROW(pieces.Finish(), std::runtime_error);
        endedWhenThrown = ended;
    }
    EXPECT_EQ(ended, endedWhenThrown);
    EXPECT_LT(endedWhenThrown, 20u);
}

// A thread whose making fails after it took one of the process's threads gives that back: otherwise, once as many have
// failed as the process has, no search of the process would ever get a thread again.
TEST(SideBySide, AThreadThatCannotBeMadeLeavesTheProcesssThreadsAsTheyWere) {
    for (size_t attempt = 0; attempt < 2 * kMostSideBySideInProcess; ++attempt) {
        SideBySide pieces(1);
        const lab::FailingThreadAllocation failing;
        ASSERT_THROW(pieces.Add([] {}), std::bad_alloc) << attempt;
    }
    const std::thread::id caller = std::this_thread::get_id();
    std::atomic<size_t> onThreads = 0;
    SideBySide pieces(2);
    for (size_t index = 0; index < 8; ++index) {
        pieces.Add([&] {
            onThreads += std::this_thread::get_id() != caller ? 1 : 0;
            std::this_thread::sleep_for(20ms);
        });
    }
    pieces.Finish();
    EXPECT_GT(onThreads, 0u);
}

// Even when the end can't make the thread that it would, it waits for its threads without serving the caller's
// windows, which on a host's window thread would run the host's code inside its call.
TEST(SideBySide, EndedByAFailureItServesNoMessageOfItsCaller) {
    const platform::Unique<HWND, DestroyWindow> window(
        CreateWindowW(L"STATIC", L"four", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr));
    ASSERT_TRUE(window);
    std::atomic<bool> ending = false;
    LRESULT served = -1;
    std::optional<SideBySide> pieces(std::in_place, 2);
    pieces->Add([&] {
        while (!ending) {
            std::this_thread::sleep_for(1ms);
        }
        DWORD_PTR length = 0;
        served = SendMessageTimeoutW(window.Get(), WM_GETTEXTLENGTH, 0, 0, SMTO_NORMAL, 2000, &length);
    });
    {
        const lab::FailingThreadAllocation failing;
        EXPECT_THROW(pieces->Add([] {}), std::bad_alloc);
    }
    ending = true;
    lab::FailingThreadAllocation failing;
    pieces.reset();
    EXPECT_TRUE(failing.End());
    EXPECT_EQ(served, 0) << "the caller's window was served";
}

}  // namespace
}  // namespace search
