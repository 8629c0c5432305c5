#include "devicelist/QueryTurns.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <utility>

#include "platform/Com.h"
#include "platform/Thread.h"

namespace devicelist {
namespace {

void Announce(const wchar_t* text) {
    OutputDebugStringW(text);
}

// The turns whose reports the calling thread makes, if it is a reporter.
thread_local const void* t_reporterOf = nullptr;

}  // namespace

class QueryTurns::State : public std::enable_shared_from_this<State> {
public:
    State(QueryLimits limits, std::function<void()> whenIdle) : m_limits(limits), m_whenIdle(std::move(whenIdle)) {}

    std::optional<std::future<void>> Add(std::function<Report()> work, Report notLookedFor) {
        Query query{std::move(work), std::move(notLookedFor), Clock::now() + m_limits.longestWait, {}};
        std::future<void> reported = query.reported.get_future();
        const std::lock_guard lock(m_lock);
        // A reporter first: while queries wait or are worked on, one is there to tell the host what becomes of them.
        if (!StartReporter()) {
            return std::nullopt;
        }
        m_waiting.push_back(std::move(query));
        if (!StartWorker()) {
            // No worker runs that would take it later.
            Query refused = std::move(m_waiting.back());
            m_waiting.pop_back();
            m_reports.push_back({std::move(refused.notLookedFor), std::move(refused.reported)});
        }
        m_changed.notify_all();
        return reported;
    }

    void Wait(const std::future<void>& reported) {
        if (t_reporterOf != this) {
            reported.wait();
            return;
        }
        std::unique_lock lock(m_lock);
        ++m_waitingReporters;
        StartReporter();
        lock.unlock();
        reported.wait();
        lock.lock();
        --m_waitingReporters;
    }

private:
    struct Query {
        std::function<Report()> work;
        Report notLookedFor;
        Clock::time_point deadline;
        std::promise<void> reported;
    };
    struct Telling {
        Report report;
        std::promise<void> reported;
    };

    // Under the lock. Each gives whether a thread of its kind now runs.
    bool StartWorker() {
        if (m_workers >= m_limits.workers) {
            return true;
        }
        // Its queries run only this module's code and the system's.
        return Start(m_workers, &State::Work, platform::kUsualStack, L"Scoutwin: no worker for an address query\n");
    }

    bool StartReporter() {
        if (m_idleReporters != 0 || m_reporters - m_waitingReporters >= m_limits.reporters) {
            return true;
        }
        // It calls the host back, and so has the stack that the host's program asks for.
        return Start(m_reporters, &State::Tell, 0, L"Scoutwin: no thread to report an address query\n");
    }

    bool Start(size_t& running, void (State::*body)(std::unique_lock<std::mutex>&), size_t stack,
               const wchar_t* failure) {
        ++running;
        try {
            platform::Thread thread(
                [state = shared_from_this(), body] {
                    const platform::ComApartment apartment;
                    std::unique_lock lock(state->m_lock);
                    ((*state).*body)(lock);
                },
                stack);
            if (thread) {
                thread.Detach();
                return true;
            }
        } catch (const std::exception&) {
        }
        Announce(failure);
        --running;
        return running != 0;
    }

    // A worker ends when nothing waits, so that none lingers to keep the module loaded.
    void Work(std::unique_lock<std::mutex>& lock) {
        while (!m_waiting.empty()) {
            Query query = std::move(m_waiting.front());
            m_waiting.pop_front();
            lock.unlock();
            Report report;
            try {
                report = query.work();
            } catch (const std::exception&) {
                Announce(L"Scoutwin: an address query failed\n");
            }
            lock.lock();
            m_reports.push_back(
                {report ? std::move(report) : std::move(query.notLookedFor), std::move(query.reported)});
            StartReporter();
            m_changed.notify_all();
        }
        --m_workers;
        m_changed.notify_all();
        if (m_workers == 0 && m_whenIdle) {
            lock.unlock();
            m_whenIdle();
            lock.lock();
        }
    }

    // A reporter ends when there is nothing more to tell, and nothing that it could come from.
    void Tell(std::unique_lock<std::mutex>& lock) {
        t_reporterOf = this;
        while (true) {
            TellWhatWaitsTooLong(Clock::now());
            if (!m_reports.empty()) {
                Telling telling = std::move(m_reports.front());
                m_reports.pop_front();
                lock.unlock();
                try {
                    telling.report();
                } catch (const std::exception&) {
                    Announce(L"Scoutwin: an address query's report failed\n");
                }
                telling.reported.set_value();
                lock.lock();
                continue;
            }
            if (m_waiting.empty() && m_workers == 0) {
                break;
            }
            ++m_idleReporters;
            if (m_waiting.empty()) {
                m_changed.wait(lock);
            } else {
                m_changed.wait_until(lock, m_waiting.front().deadline);
            }
            --m_idleReporters;
        }
        --m_reporters;
    }

    void TellWhatWaitsTooLong(Clock::time_point now) {
        // They wait in the order of their deadlines.
        while (!m_waiting.empty() && m_waiting.front().deadline <= now) {
            Query late = std::move(m_waiting.front());
            m_waiting.pop_front();
            m_reports.push_back({std::move(late.notLookedFor), std::move(late.reported)});
        }
    }

    const QueryLimits m_limits;
    const std::function<void()> m_whenIdle;
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::deque<Query> m_waiting;
    std::deque<Telling> m_reports;
    size_t m_workers = 0;
    size_t m_reporters = 0;
    size_t m_idleReporters = 0;
    size_t m_waitingReporters = 0;  // In a callback, for a report of their own
};

QueryTurns::QueryTurns(QueryLimits limits, std::function<void()> whenIdle)
    : m_state(std::make_shared<State>(limits, std::move(whenIdle))) {}

QueryTurns::~QueryTurns() = default;

std::optional<std::future<void>> QueryTurns::Add(std::function<Report()> work, Report notLookedFor) {
    return m_state->Add(std::move(work), std::move(notLookedFor));
}

void QueryTurns::Wait(const std::future<void>& reported) {
    m_state->Wait(reported);
}

}  // namespace devicelist
