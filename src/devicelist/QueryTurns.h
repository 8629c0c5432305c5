// Gives the address queries of the process their turns: their work runs on a few threads with a small stack, and what
// they tell the host, which runs the host's callback, on other threads with the stack that the host's program asks
// for, or on the thread of a caller that waits for its own report. A query that waits for its turn holds no thread,
// and one whose turn doesn't come in time is told so.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>

namespace devicelist {

// A host's port monitor asks for each of its ports at start-up, a hundred at once where the printers are off. So many
// queries of devices that don't answer take about four rounds of their time-outs on these.
inline constexpr size_t kMostQueryWorkers = 32;

// Reporters that stay while queries are worked on. Each reserves the host's stack, which may be tens of megabytes.
inline constexpr size_t kQueryReporters = 4;

// A callback that waits, for a lock or for a window of a thread that is busy, holds its reporter. While every reporter
// is in a callback and a report has waited this long, another reporter takes it, up to the most: a callback that
// waits so holds up the others' reports for about this long, until that many wait at once.
inline constexpr std::chrono::milliseconds kReporterPatience{500};
inline constexpr size_t kMostQueryReporters = 16;

// Longer than a query alone may take: its address, the cached one and a network search with both its bounds.
inline constexpr std::chrono::seconds kLongestQueryTurnWait{120};

struct QueryLimits {
    size_t workers = kMostQueryWorkers;
    size_t reporters = kQueryReporters;
    size_t mostReporters = kMostQueryReporters;
    std::chrono::steady_clock::duration patience = kReporterPatience;
    std::chrono::steady_clock::duration longestWait = kLongestQueryTurnWait;
};

class QueryTurns {
public:
    using Clock = std::chrono::steady_clock;
    // Calls the host back.
    using Report = std::function<void()>;

    // `whenIdle` runs on the last worker once no query waits or is worked on.
    explicit QueryTurns(QueryLimits limits = {}, std::function<void()> whenIdle = {});
    QueryTurns(const QueryTurns&) = delete;
    QueryTurns& operator=(const QueryTurns&) = delete;
    // Waits for nothing: the queries already added are still worked on and reported.
    ~QueryTurns();

    // Takes a query that a reporter reports: `work` runs when a worker is free, and gives the report to make; when none
    // has taken it within the longest wait, `notLookedFor` is made instead. False when it could not be taken, for want
    // of memory or of a thread: the caller must report itself.
    bool Add(std::function<Report()> work, Report notLookedFor);

    // The same for a caller that waits for its report: it gives the report, or `notLookedFor`, for the caller to make
    // on its own thread, so that it waits behind no other query's callback. `notLookedFor` also when no worker can be
    // made. It serves no messages meanwhile.
    Report Ask(std::function<Report()> work, Report notLookedFor);

private:
    // Shared with the threads, which may outlive this object.
    class State;
    std::shared_ptr<State> m_state;
};

}  // namespace devicelist
