#include "devicelist/SharedSearch.h"

#include <utility>

namespace devicelist {

SharedSearch::Printers SharedSearch::Find(const std::wstring& settings, Clock::time_point askedAt,
                                          const std::function<search::PrinterList()>& search) {
    std::unique_lock lock(m_lock);
    Runs& runs = m_runs[settings];
    if (runs.latest && runs.latest->began >= askedAt) {
        return Wait(lock, runs.latest);
    }
    if (runs.next) {
        return Wait(lock, runs.next);
    }
    const auto run = std::make_shared<Run>();
    if (runs.latest && !runs.latest->ended) {
        // It began before this query was asked. The queries that come to it while it runs wait with this one.
        runs.next = run;
        const std::shared_ptr<Run> running = runs.latest;
        m_ended.wait(lock, [&] { return running->ended; });
        runs.next = nullptr;
    }
    run->began = Clock::now();
    runs.latest = run;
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

SharedSearch::Printers SharedSearch::Wait(std::unique_lock<std::mutex>& lock, std::shared_ptr<Run> run) {
    m_ended.wait(lock, [&] { return run->ended; });
    if (run->failure) {
        std::rethrow_exception(run->failure);
    }
    return run->printers;
}

void SharedSearch::Forget() {
    const std::lock_guard lock(m_lock);
    std::erase_if(m_runs, [](const auto& entry) {
        const Runs& runs = entry.second;
        return !runs.next && (!runs.latest || runs.latest->ended);
    });
}

}  // namespace devicelist
