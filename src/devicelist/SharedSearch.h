// One network search for all the address queries of the process that need one at about the same time: a port monitor
// that asks for its hundred ports at once while the printers are off would otherwise broadcast a hundred times.
#pragma once

#include <chrono>
#include <condition_variable>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "search/PrinterInfo.h"

namespace devicelist {

class SharedSearch {
public:
    using Clock = std::chrono::steady_clock;
    using Printers = std::shared_ptr<const search::PrinterList>;

    SharedSearch() = default;
    SharedSearch(const SharedSearch&) = delete;
    SharedSearch& operator=(const SharedSearch&) = delete;

    // The printers of a search with these settings that began no earlier than `askedAt`, so that it looked for the
    // device after the host asked: one that runs, one that has ended since, or else one that `search` makes now on the
    // caller's thread. An exception of that search reaches every caller that it serves.
    Printers Find(const std::wstring& settings, Clock::time_point askedAt,
                  const std::function<search::PrinterList()>& search);

    // Lets go of the printers of the searches that have ended, for when no query could take them any more.
    void Forget();

private:
    struct Run {
        Clock::time_point began;
        bool ended = false;
        Printers printers;
        std::exception_ptr failure;
    };

    Printers Wait(std::unique_lock<std::mutex>& lock, const std::shared_ptr<Run>& run);

    std::mutex m_lock;
    std::condition_variable m_ended;
    // The latest of each settings' searches.
    std::map<std::wstring, std::shared_ptr<Run>> m_runs;
};

}  // namespace devicelist
