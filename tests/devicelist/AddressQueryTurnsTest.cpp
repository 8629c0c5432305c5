// How the address queries of a process take turns, and share their network searches.
#include <gmock/gmock.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "devicelist/QueryTurns.h"
#include "devicelist/SharedSearch.h"
#include "lab/AllocationFailure.h"

namespace devicelist {
namespace {

using namespace std::chrono_literals;
using search::PrinterList;

// It takes no memory, for a test that makes allocations fail.
template <typename Condition>
bool Eventually(const Condition& condition, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

// What the host was told of each query, and on which thread; a test waits for it.
class Told {
public:
    explicit Told(size_t queries) : m_reports(queries), m_threads(queries) {}

    QueryTurns::Report Report(size_t index, const std::string& what) {
        return [this, index, what] {
            const std::lock_guard lock(m_lock);
            m_reports[index] += what;
            m_threads[index] = std::this_thread::get_id();
            m_changed.notify_all();
        };
    }

    bool WaitFor(size_t index, std::chrono::milliseconds limit = 20s) {
        std::unique_lock lock(m_lock);
        return m_changed.wait_for(lock, limit, [&] { return !m_reports[index].empty(); });
    }

    std::string Of(size_t index) {
        const std::lock_guard lock(m_lock);
        return m_reports[index];
    }

    std::thread::id ThreadOf(size_t index) {
        const std::lock_guard lock(m_lock);
        return m_threads[index];
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<std::string> m_reports;
    std::vector<std::thread::id> m_threads;
};

// Lets go of what it holds once set; a test that fails early lets go when it ends.
class Gate {
public:
    ~Gate() { Open(); }
    void Open() {
        if (!m_open.exchange(true)) {
            m_promise.set_value();
        }
    }
    void Wait() const { m_opened.wait_for(60s); }

private:
    std::atomic<bool> m_open = false;
    std::promise<void> m_promise;
    std::shared_future<void> m_opened = m_promise.get_future().share();
};

// A callback that waits for the gate before it tells.
QueryTurns::Report Made(const QueryTurns::Report& report, const Gate* held, std::atomic<int>* begun = nullptr) {
    return [report, held, begun] {
        if (begun != nullptr) {
            ++*begun;
        }
        held->Wait();
        report();
    };
}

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
    Told told(kQueries);
    std::atomic<int> idle = 0;
    QueryTurns turns({.workers = kWorkers, .reporters = 2, .longestWait = 60s}, [&] { ++idle; });
    for (size_t index = 0; index < kQueries; ++index) {
        const auto work = [&, index]() -> QueryTurns::Report {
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
            return told.Report(index, "found;");
        };
        ASSERT_TRUE(turns.Add(work, told.Report(index, "not looked for;")));
    }
    for (size_t index = 0; index < kQueries; ++index) {
        ASSERT_TRUE(told.WaitFor(index, 60s)) << index;
    }
    EXPECT_EQ(mostRunning, kWorkers);
    EXPECT_TRUE(allWaitedFor);
    std::this_thread::sleep_for(100ms);  // A second report would come meanwhile.
    for (size_t index = 0; index < kQueries; ++index) {
        EXPECT_EQ(told.Of(index), index == kFailing ? "not looked for;" : "found;") << index;
        EXPECT_NE(told.ThreadOf(index), workers[index]) << index;
        EXPECT_NE(told.ThreadOf(index), std::this_thread::get_id()) << index;
    }
    EXPECT_TRUE(Eventually([&] { return idle != 0; }, 10s)) << "the workers never all ended";
}

// While the one worker is held, the query behind it is told that it was not looked for once its wait is over, and its
// own work never runs; so is a caller that waits, on its own thread. The one reporter is held meanwhile in a callback,
// so that neither report has a free one.
TEST(QueryTurns, AQueryWhoseTurnDoesNotComeInTimeIsToldSoByItsDeadline) {
    constexpr auto kLongestWait = 300ms;
    QueryTurns turns({.workers = 1, .reporters = 1, .mostReporters = 2, .patience = 50ms, .longestWait = kLongestWait});
    Told told(4);
    Gate callback;
    Gate work;
    std::atomic<bool> laterWorked = false;
    ASSERT_TRUE(turns.Add([&] { return Made(told.Report(0, "found"), &callback); }, told.Report(0, "not looked for")));
    ASSERT_TRUE(turns.Add(
        [&] {
            work.Wait();
            return told.Report(1, "found");
        },
        told.Report(1, "not looked for")));
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(turns.Add(
        [&] {
            laterWorked = true;
            return told.Report(2, "found");
        },
        told.Report(2, "not looked for")));
    const QueryTurns::Report asked = turns.Ask(
        [&] {
            laterWorked = true;
            return told.Report(3, "found");
        },
        told.Report(3, "not looked for"));
    ASSERT_TRUE(asked);
    asked();
    EXPECT_EQ(told.Of(3), "not looked for");
    EXPECT_EQ(told.ThreadOf(3), std::this_thread::get_id());
    ASSERT_TRUE(told.WaitFor(2, 10s)) << "the late query was not told while the reporter was held";
    EXPECT_EQ(told.Of(2), "not looked for");
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_GE(waited, kLongestWait);
    EXPECT_EQ(told.Of(1), "") << "the worker was not held";
    EXPECT_EQ(told.Of(0), "") << "the callback was not held";
    work.Open();
    callback.Open();
    ASSERT_TRUE(told.WaitFor(1) && told.WaitFor(0));
    EXPECT_EQ(told.Of(1), "found");
    EXPECT_EQ(told.Of(0), "found");
    EXPECT_FALSE(laterWorked);
}

// The same with the reporter free: it stays while the worker is held, and is woken for the late query.
TEST(QueryTurns, AQueryWhoseTurnDoesNotComeInTimeIsToldByAFreeReporter) {
    QueryTurns turns({.workers = 1, .reporters = 1, .longestWait = 300ms});
    Told told(3);
    Gate work;
    ASSERT_TRUE(turns.Add([&] { return told.Report(0, "found"); }, told.Report(0, "not looked for")));
    ASSERT_TRUE(turns.Add(
        [&] {
            work.Wait();
            return told.Report(1, "found");
        },
        told.Report(1, "not looked for")));
    ASSERT_TRUE(told.WaitFor(0));
    ASSERT_TRUE(turns.Add([&] { return told.Report(2, "found"); }, told.Report(2, "not looked for")));
    ASSERT_TRUE(told.WaitFor(2, 10s)) << "the free reporter was not woken";
    EXPECT_EQ(told.Of(2), "not looked for");
    work.Open();
    ASSERT_TRUE(told.WaitFor(1));
    EXPECT_EQ(told.Of(1), "found");
}

// Callbacks that wait, as one that sends to a window of a thread that is busy, hold their reporters: the next report
// is made by another once the patience is over, and so on up to the most reporters; past that, a report waits for a
// callback to return. A caller that waits for its own report makes it itself, meanwhile.
TEST(QueryTurns, ACallbackThatWaitsHoldsUpOtherReportsOnlyUntilTheMostReportersWait) {
    constexpr size_t kMostReporters = 3;
    QueryTurns turns({.workers = 4, .reporters = 1, .mostReporters = kMostReporters, .patience = 100ms});
    Told told(kMostReporters + 1);
    Gate held;
    std::atomic<int> begun = 0;
    for (size_t index = 0; index < kMostReporters; ++index) {
        ASSERT_TRUE(turns.Add([&, index] { return Made(told.Report(index, "found"), &held, &begun); }, [] {}));
    }
    const QueryTurns::Report asked = turns.Ask([&] { return told.Report(kMostReporters, "found"); }, [] {});
    ASSERT_TRUE(asked);
    asked();
    EXPECT_EQ(told.Of(kMostReporters), "found");
    EXPECT_EQ(told.ThreadOf(kMostReporters), std::this_thread::get_id());
    EXPECT_TRUE(Eventually([&] { return begun == kMostReporters; }, 10s))
        << begun << " callbacks begun: the first held up the others";
    // Every reporter is held now; one more query's report waits.
    std::atomic<bool> laterTold = false;
    ASSERT_TRUE(turns.Add([&] { return QueryTurns::Report([&] { laterTold = true; }); }, [] {}));
    std::this_thread::sleep_for(1s);
    EXPECT_FALSE(laterTold) << "more reporters than the most";
    EXPECT_EQ(begun, kMostReporters);
    held.Open();
    for (size_t index = 0; index < kMostReporters; ++index) {
        ASSERT_TRUE(told.WaitFor(index)) << index;
    }
    EXPECT_TRUE(Eventually([&] { return laterTold.load(); }, 10s));
}

// A host's callback that asks again and waits for that report, on the only reporter there may be, gets it.
TEST(QueryTurns, ACallbackThatWaitsForAQueryOfItsOwnGetsItsReport) {
    QueryTurns turns({.workers = 2, .reporters = 1, .mostReporters = 1, .longestWait = 60s});
    Told told(2);
    ASSERT_TRUE(turns.Add(
        [&] {
            return QueryTurns::Report([&] {
                const QueryTurns::Report inner = turns.Ask([&] { return told.Report(1, "found"); }, [] {});
                if (inner) {
                    inner();
                }
                told.Report(0, "found")();
            });
        },
        [] {}));
    ASSERT_TRUE(told.WaitFor(0)) << "the callback waits for ever";
    EXPECT_EQ(told.Of(1), "found");
}

// Each query that a sweep of failing allocations leaves taken is reported once, and each count that it took is given
// back: the same turns then work on the next query at once and with all their threads, and go idle. Each step of the
// sweep fails the next allocation of the program after one more, wherever it falls: in taking the query, starting a
// thread, in a worker, the overseer or a reporter.
TEST(QueryTurns, AnAllocationThatFailsAnywhereLosesNoReportAndNoThread) {
    constexpr size_t kQueries = 24;  // More than a block of a queue holds
    constexpr long kMostSteps = 2'000;
    bool failedEverywhere = false;
    long failures = 0;
    for (long step = 0; step < kMostSteps && !failedEverywhere; ++step) {
        SCOPED_TRACE(step);
        std::atomic<int> idle = 0;
        // One worker and one reporter, so that a count left up would hold every later query.
        QueryTurns turns({.workers = 1, .reporters = 1, .mostReporters = 1, .longestWait = 10s}, [&] { ++idle; });
        std::array<std::atomic<int>, kQueries + 1> told{};
        std::array<bool, kQueries> taken{};
        const auto tell = [&](size_t index) { return [&told, index] { ++told[index]; }; };
        const auto works = [&](size_t index) { return [&tell, index] { return QueryTurns::Report(tell(index)); }; };
        std::vector<std::function<QueryTurns::Report()>> work;
        std::vector<QueryTurns::Report> notLookedFor;
        for (size_t index = 0; index <= kQueries; ++index) {
            work.push_back(works(index));
            notLookedFor.push_back(tell(index));
        }
        lab::FailingProcessAllocation failing(step);
        for (size_t index = 0; index < kQueries; ++index) {
            try {
                taken[index] = turns.Add(work[index], notLookedFor[index]);
            } catch (const std::bad_alloc&) {
            }
        }
        EXPECT_TRUE(Eventually(
            [&] {
                for (size_t index = 0; index < kQueries; ++index) {
                    if (taken[index] && told[index] == 0) {
                        return false;
                    }
                }
                return true;
            },
            20s));
        failedEverywhere = !failing.End();
        failures += failedEverywhere ? 0 : 1;

        ASSERT_TRUE(Eventually([&] { return idle != 0; }, 20s)) << "a worker was left counted";
        const auto start = std::chrono::steady_clock::now();
        ASSERT_TRUE(turns.Add(work[kQueries], notLookedFor[kQueries]));
        ASSERT_TRUE(Eventually([&] { return told[kQueries] != 0; }, 5s)) << "no thread took the next query";
        EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
        std::this_thread::sleep_for(20ms);  // A second report would come meanwhile.
        for (size_t index = 0; index <= kQueries; ++index) {
            EXPECT_EQ(told[index], index == kQueries || taken[index] ? 1 : 0) << index;
        }
    }
    EXPECT_TRUE(failedEverywhere) << "the sweep ended before it reached the last allocation";
    EXPECT_GT(failures, 0) << "no allocation of the queries ever failed";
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

// Queries that come to a search while it runs were asked before it began: they wait for the next one, which begins
// when it ends and serves them all, so that one search runs at a time. A query asked after the next one began has one
// more.
TEST(SharedSearch, QueriesThatComeWhileOneRunsShareTheNext) {
    constexpr int kQueries = 8;
    SharedSearch searches;
    std::mutex lock;
    int running = 0;
    int mostRunning = 0;
    std::vector<SharedSearch::Clock::time_point> began;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    const auto search = [&] {
        bool first = false;
        {
            const std::lock_guard held(lock);
            mostRunning = std::max(mostRunning, ++running);
            began.push_back(SharedSearch::Clock::now());
            first = began.size() == 1;
        }
        if (first) {
            released.wait_for(20s);
        } else {
            std::this_thread::sleep_for(300ms);
        }
        const std::lock_guard held(lock);
        --running;
        return PrinterList{{.ipaddress = first ? L"first" : L"next"}};
    };
    const auto find = [&](SharedSearch::Clock::time_point askedAt) {
        return std::async(std::launch::async, [&, askedAt] { return searches.Find(L"Quorvel", askedAt, search); });
    };
    auto firstQuery = find(SharedSearch::Clock::now());
    ASSERT_TRUE(Eventually(
        [&] {
            const std::lock_guard held(lock);
            return began.size() == 1;
        },
        10s));
    std::vector<std::future<SharedSearch::Printers>> later;
    std::vector<SharedSearch::Clock::time_point> askedAt;
    for (int index = 0; index < kQueries; ++index) {
        askedAt.push_back(SharedSearch::Clock::now());
        later.push_back(find(askedAt.back()));
    }
    std::this_thread::sleep_for(200ms);  // They have all come to the search.
    release.set_value();
    EXPECT_EQ(firstQuery.get()->front().ipaddress, L"first");
    for (auto& found : later) {
        EXPECT_EQ(found.get()->front().ipaddress, L"next");
    }
    ASSERT_EQ(began.size(), 2u) << "the queries that came while one ran did not share the next";
    EXPECT_GT(began[1], askedAt.back());
    EXPECT_EQ(mostRunning, 1);

    const auto afterTheNextBegan = SharedSearch::Clock::now();
    EXPECT_EQ(searches.Find(L"Quorvel", afterTheNextBegan, search)->front().ipaddress, L"next");
    EXPECT_EQ(began.size(), 3u);
}

}  // namespace
}  // namespace devicelist
