#include "devicelist/QueryTurns.h"

#include <algorithm>
#include <condition_variable>
#include <iterator>
#include <list>
#include <mutex>
#include <utility>

#include "platform/Com.h"
#include "platform/Thread.h"

namespace devicelist {
namespace {

void Announce(const wchar_t* text) {
    OutputDebugStringW(text);
}

}  // namespace

// A query is one node of a list from the moment it is taken to its report, and moves between the lists of its stages
// by splicing, which takes no memory: what can fail is done before a query is taken, so that each query that was taken
// is reported, and each count is given back, on every path.
class QueryTurns::State : public std::enable_shared_from_this<State> {
public:
    State(QueryLimits limits, std::function<void()> whenIdle) : m_limits(limits), m_whenIdle(std::move(whenIdle)) {}

    bool Add(std::function<Report()> work, Report notLookedFor) {
        Queries taken;
        taken.push_back({std::move(work), std::move(notLookedFor), {}, Clock::now() + m_limits.longestWait});
        const std::lock_guard lock(m_lock);
        // The overseer tells the query that waits too long.
        if (!StartWorker() || !StartOverseer()) {
            return false;
        }
        m_waiting.splice(m_waiting.end(), taken);
        m_changed.notify_all();
        return true;
    }

    Report Ask(std::function<Report()> work, Report notLookedFor) {
        Queries taken;
        taken.push_back({std::move(work), std::move(notLookedFor), {}, Clock::now() + m_limits.longestWait});
        const auto query = taken.begin();
        query->asker = true;
        std::unique_lock lock(m_lock);
        if (!StartWorker()) {
            return std::move(query->notLookedFor);
        }
        m_waiting.splice(m_waiting.end(), taken);
        m_changed.notify_all();
        if (!m_changed.wait_until(lock, query->deadline, [&] { return query->stage != Stage::waiting; })) {
            taken.splice(taken.end(), m_waiting, query);
            return std::move(query->notLookedFor);
        }
        m_changed.wait(lock, [&] { return query->stage == Stage::made; });
        taken.splice(taken.end(), m_answered, query);
        return std::move(query->report);
    }

private:
    enum class Stage { waiting, worked, made };

    struct Query {
        std::function<Report()> work;
        Report notLookedFor;
        Report report;  // What the host is told
        Clock::time_point deadline;
        Clock::time_point madeAt;
        bool asker = false;  // Its caller waits for it, and reports itself.
        Stage stage = Stage::waiting;
    };
    using Queries = std::list<Query>;
    using Body = void (State::*)(std::unique_lock<std::mutex>&);

    // Under the lock. Each gives whether a thread of its kind now runs.
    bool StartWorker() {
        if (m_workers >= m_limits.workers) {
            return true;
        }
        ++m_workers;
        // Its queries run only this module's code and the system's.
        if (Start(&State::Work, platform::kUsualStack)) {
            return true;
        }
        Announce(L"Scoutwin: no worker for an address query\n");
        --m_workers;
        return m_workers != 0;
    }

    bool StartOverseer() {
        if (m_overseeing) {
            return true;
        }
        m_overseeing = Start(&State::Oversee, platform::kUsualStack);
        if (!m_overseeing) {
            Announce(L"Scoutwin: no thread to oversee the address queries\n");
        }
        return m_overseeing;
    }

    // Under the lock; gives whether one more reporter runs.
    bool StartReporter() {
        ++m_reporters;
        ++m_freeReporters;
        // It calls the host back, and so has the stack that the host's program asks for.
        if (Start(&State::Tell, 0)) {
            return true;
        }
        Announce(L"Scoutwin: no thread to report an address query\n");
        --m_reporters;
        --m_freeReporters;
        return false;
    }

    bool Start(Body body, size_t stack) {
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
        } catch (...) {
        }
        return false;
    }

    // A worker ends when nothing waits, so that none lingers to keep the module loaded.
    void Work(std::unique_lock<std::mutex>& lock) {
        while (!m_waiting.empty()) {
            Queries taken;
            taken.splice(taken.end(), m_waiting, m_waiting.begin());
            Query& query = taken.front();
            query.stage = Stage::worked;
            lock.unlock();
            Report report;
            try {
                report = query.work();
            } catch (...) {
                Announce(L"Scoutwin: an address query failed\n");
            }
            lock.lock();
            query.report = report ? std::move(report) : std::move(query.notLookedFor);
            query.stage = Stage::made;
            query.madeAt = Clock::now();
            if (query.asker) {
                m_answered.splice(m_answered.end(), taken);
            } else {
                m_reports.splice(m_reports.end(), taken);
                if (!ArrangeReporters()) {
                    // No thread can make it: this one does, rather than leave it to a later query.
                    taken.splice(taken.end(), m_reports, std::prev(m_reports.end()));
                    lock.unlock();
                    Tell(query);
                    lock.lock();
                }
            }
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

    // Under the lock, with a report to make. Gives whether a thread is there to make it.
    bool ArrangeReporters() {
        if (m_freeReporters == 0 && m_reporters < m_limits.reporters) {
            StartReporter();
        }
        // It adds reporters while these are held in callbacks.
        StartOverseer();
        m_changed.notify_all();
        return m_reporters != 0 || m_overseeing;
    }

    // Runs while queries wait or reports are to be made. It calls the host itself never, so no callback holds it: it
    // tells the queries whose turn has not come in time, and adds a reporter while every one is held in a callback
    // past the patience.
    void Oversee(std::unique_lock<std::mutex>& lock) {
        while (!m_waiting.empty() || !m_reports.empty()) {
            const Clock::time_point now = Clock::now();
            Clock::time_point wake = TellWhatWaitsTooLong(now);
            if (!m_reports.empty() && m_freeReporters == 0 && m_reporters < m_limits.mostReporters) {
                const Clock::time_point due = m_reports.front().madeAt + m_limits.patience;
                if (m_reporters >= m_limits.reporters && now < due) {
                    wake = std::min(wake, due);
                } else if (!StartReporter()) {
                    wake = std::min(wake, now + m_limits.patience);  // To try again
                }
            }
            if (wake == Clock::time_point::max()) {
                m_changed.wait(lock);
            } else {
                m_changed.wait_until(lock, wake);
            }
        }
        m_overseeing = false;
    }

    // Under the lock. Gives the next deadline of a query that waits.
    Clock::time_point TellWhatWaitsTooLong(Clock::time_point now) {
        // They wait in the order of their deadlines. A caller that waits tells its own.
        auto query = m_waiting.begin();
        while (query != m_waiting.end() && query->deadline <= now) {
            const auto late = query++;
            if (!late->asker) {
                late->report = std::move(late->notLookedFor);
                late->stage = Stage::made;
                late->madeAt = now;
                m_reports.splice(m_reports.end(), m_waiting, late);
                m_changed.notify_all();  // For a free reporter
            }
        }
        return query == m_waiting.end() ? Clock::time_point::max() : query->deadline;
    }

    // A reporter ends when there is nothing to tell, and, beyond the first few, nothing that it could come from.
    void Tell(std::unique_lock<std::mutex>& lock) {
        while (true) {
            if (!m_reports.empty()) {
                Queries taken;
                taken.splice(taken.end(), m_reports, m_reports.begin());
                --m_freeReporters;
                m_changed.notify_all();  // The overseer may add a reporter for what is left.
                lock.unlock();
                Tell(taken.front());
                taken.clear();
                lock.lock();
                ++m_freeReporters;
                continue;
            }
            if (m_reporters > m_limits.reporters || (m_waiting.empty() && m_workers == 0)) {
                break;
            }
            m_changed.wait(lock);
        }
        --m_freeReporters;
        --m_reporters;
        m_changed.notify_all();
    }

    static void Tell(const Query& query) {
        try {
            query.report();
        } catch (...) {
            Announce(L"Scoutwin: an address query's report failed\n");
        }
    }

    const QueryLimits m_limits;
    const std::function<void()> m_whenIdle;
    std::mutex m_lock;
    std::condition_variable m_changed;
    Queries m_waiting;   // For a worker, in the order of their deadlines
    Queries m_reports;   // For a reporter, in the order made
    Queries m_answered;  // For the callers that wait for them
    size_t m_workers = 0;
    size_t m_reporters = 0;
    size_t m_freeReporters = 0;  // Not in a callback
    bool m_overseeing = false;
};

QueryTurns::QueryTurns(QueryLimits limits, std::function<void()> whenIdle)
    : m_state(std::make_shared<State>(limits, std::move(whenIdle))) {}

QueryTurns::~QueryTurns() = default;

bool QueryTurns::Add(std::function<Report()> work, Report notLookedFor) {
    return m_state->Add(std::move(work), std::move(notLookedFor));
}

QueryTurns::Report QueryTurns::Ask(std::function<Report()> work, Report notLookedFor) {
    return m_state->Ask(std::move(work), std::move(notLookedFor));
}

}  // namespace devicelist
