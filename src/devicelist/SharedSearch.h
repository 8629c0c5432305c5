// One network search for all the address queries of the process that need one at about the same time: a port monitor
// that asks for its hundred ports at once while the printers are off would otherwise broadcast a hundred times. Of
// each settings' searches one runs at a time, and one more waits for it, for the queries asked since it began.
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
    // device after the host asked: one that runs, one that has ended since, or else the next one, which `search`
    // makes on the thread of the query that first needs it, once the one that runs has ended. An exception of that
    // search reaches every caller that it serves.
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

    // Holds its own reference, since the one of the map moves on meanwhile.
    Printers Wait(std::unique_lock<std::mutex>& lock, std::shared_ptr<Run> run);

    std::mutex m_lock;
    std::condition_variable m_ended;
    struct Runs {
        std::shared_ptr<Run> latest;  // That runs, or has ended
        std::shared_ptr<Run> next;    // That waits for it, for the queries asked since it began
    };

    std::map<std::wstring, Runs> m_runs;
};

}  // namespace devicelist
