// Gives the address queries of the process their turns: their work runs on a few threads with a small stack, and what
// they tell the host, which runs the host's callback, on fewer threads with the stack that the host's program asks for.
// A query that waits for its turn holds no thread, and one whose turn doesn't come in time is told so.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <future>
#include <memory>
#include <optional>

namespace devicelist {

// A host's port monitor asks for each of its ports at start-up, a hundred at once where the printers are off. So many
// queries of devices that don't answer take about four rounds of their time-outs on these.
inline constexpr size_t kMostQueryWorkers = 32;

// Each reserves the host's stack, which may be tens of megabytes; a callback that takes long holds one of them.
inline constexpr size_t kMostQueryReporters = 4;

// Longer than a query alone may take: its address, the cached one and a network search with both its bounds.
inline constexpr std::chrono::seconds kLongestQueryTurnWait{120};

struct QueryLimits {
    size_t workers = kMostQueryWorkers;
    size_t reporters = kMostQueryReporters;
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

    // `work` runs when a worker is free, and gives the report to make; when none has taken it within the longest wait,
    // or when no thread can be made for it, `notLookedFor` is made instead. The future is ready once the one report
    // has returned. Nothing when no thread could be made to report either: the caller must report itself.
    std::optional<std::future<void>> Add(std::function<Report()> work, Report notLookedFor);

    // Waits for a report of Add. A reporter that waits so, inside a host's callback that asks again, leaves its place
    // to another meanwhile: callbacks that wait for queries of their own would otherwise hold every reporter.
    void Wait(const std::future<void>& reported);

private:
    // Shared with the threads, which may outlive this object.
    class State;
    std::shared_ptr<State> m_state;
};

}  // namespace devicelist
