#include "devicelist/SharedSearch.h"

#include <utility>

namespace devicelist {

SharedSearch::Printers SharedSearch::Find(const std::wstring& settings, Clock::time_point askedAt,
                                          const std::function<search::PrinterList()>& search) {
    std::unique_lock lock(m_lock);
    if (const auto latest = m_runs.find(settings); latest != m_runs.end() && latest->second->began >= askedAt) {
        return Wait(lock, latest->second);
    }
    const auto run = std::make_shared<Run>(Run{Clock::now()});
    m_runs.insert_or_assign(settings, run);
    lock.unlock();
    Printers printers;
    std::exception_ptr failure;
    try {
        printers = std::make_shared<const search::PrinterList>(search());
    } catch (...) {
        failure = std::current_exception();
    }
    lock.lock();
    run->ended = true;
    run->printers = std::move(printers);
    run->failure = std::move(failure);
    m_ended.notify_all();
    return Wait(lock, run);
}

SharedSearch::Printers SharedSearch::Wait(std::unique_lock<std::mutex>& lock, const std::shared_ptr<Run>& run) {
    m_ended.wait(lock, [&] { return run->ended; });
    if (run->failure) {
        std::rethrow_exception(run->failure);
    }
    return run->printers;
}

void SharedSearch::Forget() {
    const std::lock_guard lock(m_lock);
    std::erase_if(m_runs, [](const auto& entry) { return entry.second->ended; });
}

}  // namespace devicelist
