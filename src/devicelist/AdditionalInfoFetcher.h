// Asks many network printers side by side for what a broadcast does not tell, so that a slow one holds up no other.
#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <stop_token>
#include <vector>

#include "devicelist/Options.h"
#include "platform/Thread.h"
#include "search/QFWrapper.h"

namespace devicelist {

class AdditionalInfoFetcher {
public:
    // Starts the threads; the destructor joins them.
    AdditionalInfoFetcher(std::vector<search::PrinterInfo> records, const Options& options, std::stop_token stop);

    // Waits for the next record that is complete. Nothing after the last one, and after a stop.
    std::optional<search::PrinterInfo> Next();

private:
    void ThreadGetAdditionalInfo();
    std::optional<search::PrinterInfo> TakeWaiting();

    std::stop_token m_stop;
    search::QFWrapper m_wrapper;
    size_t m_outstanding;

    std::mutex m_mutex;
    std::condition_variable_any m_completed;
    std::deque<search::PrinterInfo> m_waiting;
    std::deque<search::PrinterInfo> m_done;

    // Last, so that they end before what they use.
    std::vector<platform::Thread> m_threads;
};

}  // namespace devicelist
