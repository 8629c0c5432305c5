// How the address queries of a process take turns, and share their network searches.
#include <gmock/gmock.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "devicelist/QueryTurns.h"
#include "devicelist/SharedSearch.h"

namespace devicelist {
namespace {

using namespace std::chrono_literals;
using search::PrinterList;

// Each query's work holds its worker until as many as may run at once have begun, which only that many side by side
// reach. One of them fails, and is reported as not looked for.
TEST(QueryTurns, WorksOnAtMostItsBoundAtOnceAndReportsEachOnceOffTheWorkersThreads) {
    constexpr size_t kWorkers = 3;
    constexpr size_t kQueries = 12;
    constexpr size_t kFailing = 5;
    std::mutex lock;
    std::condition_variable changed;
    size_t running = 0;
    size_t mostRunning = 0;
    size_t begun = 0;
    bool allWaitedFor = true;
    std::vector<std::thread::id> workers(kQueries);
    std::vector<std::string> reports(kQueries);
    std::vector<std::thread::id> reporters(kQueries);
    std::atomic<int> idle = 0;
    QueryTurns turns({.workers = kWorkers, .reporters = 2, .longestWait = 60s}, [&] { ++idle; });
    std::vector<std::future<void>> reported;
    for (size_t index = 0; index < kQueries; ++index) {
        const auto report = [&, index](const std::string& what) {
            return [&, index, what] {
                const std::lock_guard held(lock);
                reports[index] += what;
                reporters[index] = std::this_thread::get_id();
            };
        };
        const auto work = [&, index, report]() -> QueryTurns::Report {
            {
                std::unique_lock held(lock);
                workers[index] = std::this_thread::get_id();
                mostRunning = std::max(mostRunning, ++running);
                const size_t round = begun++ / kWorkers;
                changed.notify_all();
                allWaitedFor &=
                    changed.wait_for(held, 10s, [&] { return begun >= std::min(kQueries, (round + 1) * kWorkers); });
                --running;
            }
            if (index == kFailing) {
                throw std::runtime_error("no answer");
            }
            return report("found;");
        };
        std::optional<std::future<void>> future = turns.Add(work, report("not looked for;"));
        ASSERT_TRUE(future);
        reported.push_back(std::move(*future));
    }
    for (std::future<void>& future : reported) {
        ASSERT_EQ(future.wait_for(60s), std::future_status::ready);
    }
    EXPECT_EQ(mostRunning, kWorkers);
    EXPECT_TRUE(allWaitedFor);
    for (size_t index = 0; index < kQueries; ++index) {
        EXPECT_EQ(reports[index], index == kFailing ? "not looked for;" : "found;") << index;
        EXPECT_NE(reporters[index], workers[index]) << index;
        EXPECT_NE(reporters[index], std::this_thread::get_id()) << index;
    }
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (idle == 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(10ms);
    }
    EXPECT_GE(idle, 1) << "the workers never all ended";
}

// While the one worker is held, the query behind it is told that it was not looked for once its wait is over, and its
// own work never runs.
TEST(QueryTurns, AQueryWhoseTurnDoesNotComeInTimeIsToldSoByItsDeadline) {
    constexpr auto kLongestWait = 300ms;
    QueryTurns turns({.workers = 1, .reporters = 1, .longestWait = kLongestWait});
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> secondWorked = false;
    std::string firstReport;
    std::string secondReport;
    auto first = turns.Add(
        [&] {
            released.wait_for(20s);
            return QueryTurns::Report([&] { firstReport = "found"; });
        },
        [&] { firstReport = "not looked for"; });
    const auto start = std::chrono::steady_clock::now();
    auto second = turns.Add(
        [&] {
            secondWorked = true;
            return QueryTurns::Report([&] { secondReport = "found"; });
        },
        [&] { secondReport = "not looked for"; });
    ASSERT_TRUE(first && second);
    ASSERT_EQ(second->wait_for(10s), std::future_status::ready);
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_GE(waited, kLongestWait);
    EXPECT_LT(waited, kLongestWait + 5s);
    EXPECT_EQ(secondReport, "not looked for");
    EXPECT_EQ(first->wait_for(0s), std::future_status::timeout) << "the first query was not held";
    release.set_value();
    ASSERT_EQ(first->wait_for(20s), std::future_status::ready);
    EXPECT_EQ(firstReport, "found");
    EXPECT_FALSE(secondWorked);
}

// A host's callback that asks again and waits for that report, on the only reporter there may be, gets it.
TEST(QueryTurns, ACallbackThatWaitsForAQueryOfItsOwnGetsItsReport) {
    QueryTurns turns({.workers = 2, .reporters = 1, .longestWait = 60s});
    std::atomic<bool> innerReported = false;
    const auto found = [](std::atomic<bool>* reported) {
        return [reported] {
            return QueryTurns::Report([reported] {
                if (reported != nullptr) {
                    *reported = true;
                }
            });
        };
    };
    auto outer = turns.Add(
        [&] {
            return QueryTurns::Report([&] {
                std::optional<std::future<void>> inner = turns.Add(found(&innerReported), [] {});
                if (inner) {
                    turns.Wait(*inner);
                }
            });
        },
        [] {});
    ASSERT_TRUE(outer);
    ASSERT_EQ(outer->wait_for(20s), std::future_status::ready) << "the callback waits for ever";
    EXPECT_TRUE(innerReported);
}

// Searches asked for at once are one; so is a later one that a query asked before the search began; a query asked
// after it began, or with other settings, gets one of its own. A failed search fails each query that it serves.
TEST(SharedSearch, ServesEachQueryAskedBeforeItBegan) {
    SharedSearch searches;
    std::atomic<int> searched = 0;
    const auto search = [&] {
        ++searched;
        std::this_thread::sleep_for(200ms);
        return PrinterList{{.ipaddress = L"198.18.0.10", .macaddress = L"00005E00530A"}};
    };
    const auto askedAt = SharedSearch::Clock::now();
    std::vector<std::future<SharedSearch::Printers>> atOnce;
    for (int index = 0; index < 8; ++index) {
        atOnce.push_back(std::async(std::launch::async, [&] { return searches.Find(L"Quorvel", askedAt, search); }));
    }
    for (auto& found : atOnce) {
        const SharedSearch::Printers printers = found.get();
        ASSERT_EQ(printers->size(), 1u);
        EXPECT_EQ(printers->front().ipaddress, L"198.18.0.10");
    }
    EXPECT_EQ(searched, 1);
    EXPECT_EQ(searches.Find(L"Quorvel", askedAt, search)->size(), 1u);
    EXPECT_EQ(searched, 1) << "a query asked before the search began took a search of its own";

    searches.Find(L"Quorvel", SharedSearch::Clock::now(), search);
    EXPECT_EQ(searched, 2);
    searches.Find(L"Other\npublic", askedAt, search);
    EXPECT_EQ(searched, 3);
    searches.Forget();
    searches.Find(L"Other\npublic", askedAt, search);
    EXPECT_EQ(searched, 4) << "a search was kept past Forget";

    const auto failing = [&]() -> PrinterList {
        std::this_thread::sleep_for(200ms);
        throw std::runtime_error("no network");
    };
    const auto failedAt = SharedSearch::Clock::now();
    auto beside = std::async(std::launch::async, [&] {
        std::this_thread::sleep_for(50ms);
        return searches.Find(L"Failing", failedAt, search);
    });
    EXPECT_THROW(searches.Find(L"Failing", failedAt, failing), std::runtime_error);
    EXPECT_THROW(beside.get(), std::runtime_error);
}

}  // namespace
}  // namespace devicelist
