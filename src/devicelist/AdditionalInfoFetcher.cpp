#include "devicelist/AdditionalInfoFetcher.h"

#include <algorithm>

#include "devicelist/DeviceFinder.h"
#include "platform/ScopeExit.h"
#include "search/SideBySide.h"

namespace devicelist {
namespace {

using search::PrinterInfo;

// Each reserves a stack in the 32-bit host, which a large site must not exhaust.
constexpr size_t kMostThreads = 32;

std::optional<PrinterInfo> TakeFirst(std::deque<PrinterInfo>& records) {
    if (records.empty()) {
        return std::nullopt;
    }
    PrinterInfo first = std::move(records.front());
    records.pop_front();
    return first;
}

}  // namespace

AdditionalInfoFetcher::AdditionalInfoFetcher(std::vector<PrinterInfo> records, const Options& options,
                                             std::stop_token stop)
    : m_stop(std::move(stop)),
      m_wrapper(DeviceFinder(options, m_stop).NewWrapper()),
      m_outstanding(records.size()),
      m_waiting(std::make_move_iterator(records.begin()), std::make_move_iterator(records.end())) {
    while (m_threads.size() < std::min(m_outstanding, kMostThreads)) {
        // They only ask, as the records' threads of a search do.
        platform::Thread thread([this] { ThreadGetAdditionalInfo(); }, search::kSideBySideStack);
        if (!thread) {
            break;
        }
        m_threads.push_back(std::move(thread));
    }
    if (m_threads.empty()) {
        ThreadGetAdditionalInfo();
    }
}

std::optional<PrinterInfo> AdditionalInfoFetcher::Next() {
    if (m_outstanding == 0) {
        return std::nullopt;
    }
    --m_outstanding;
    std::unique_lock lock(m_mutex);
    m_completed.wait(lock, m_stop, [this] { return !m_done.empty(); });
    return m_stop.stop_requested() ? std::nullopt : TakeFirst(m_done);
}

void AdditionalInfoFetcher::ThreadGetAdditionalInfo() {
    while (std::optional<PrinterInfo> record = TakeWaiting()) {
        // Next counts on every record, even one whose queries threw.
        const platform::ScopeExit handOver([&] {
            record->additionalinfodone = true;
            const std::lock_guard lock(m_mutex);
            m_done.push_back(std::move(*record));
            m_completed.notify_one();
        });
        m_wrapper.GetAdditionalInfo(*record);
    }
}

std::optional<PrinterInfo> AdditionalInfoFetcher::TakeWaiting() {
    const std::lock_guard lock(m_mutex);
    return m_stop.stop_requested() ? std::nullopt : TakeFirst(m_waiting);
}

}  // namespace devicelist
