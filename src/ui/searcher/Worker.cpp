#include "ui/searcher/Worker.h"

#include <utility>

#include "platform/Com.h"
#include "platform/ScopeExit.h"

namespace ui::searcher {

void Worker::Start(Work work, std::function<void()> ended) {
    Abandon();
    m_stop = {};
    m_ended = std::move(ended);
    ++m_job;
    m_running = 0;
    Launch(std::move(work));
}

void Worker::Also(Work work) {
    if (m_ended) {
        Launch(std::move(work));
    }
}

void Worker::Launch(Work work) {
    const auto reportEnd = [window = m_window.Handle(), job = m_job] { PostMessageW(window, kEndedMessage, job, 0); };
    platform::Thread thread([work = std::move(work), stop = m_stop.get_token(), reportEnd] {
        const platform::ScopeExit report(reportEnd);
        const platform::ComApartment apartment;
        work(stop);
    });
    if (!thread) {
        reportEnd();
    }
    ++m_running;
    m_threads.push_back(std::move(thread));
}

void Worker::Abandon() {
    m_ended = nullptr;
    RequestStop();
    // Taken out first, because a message served while one is joined may come back here.
    for (platform::Thread& thread : std::exchange(m_threads, {})) {
        thread.Join();
    }
}

void Worker::OnWindowThread(const std::function<void()>& step) {
    const std::lock_guard lock(m_callMutex);
    m_step = &step;
    m_window.Send(kCallMessage);
    m_step = nullptr;
}

void Worker::OnCall() {
    if (const auto* const step = m_step.exchange(nullptr); step != nullptr && m_ended) {
        (*step)();
    }
}

void Worker::OnEnded(WPARAM job) {
    if (job == m_job && m_ended && --m_running == 0) {
        const std::function<void()> ended = std::exchange(m_ended, nullptr);
        for (platform::Thread& thread : std::exchange(m_threads, {})) {
            thread.Join();
        }
        ended();
    }
}

}  // namespace ui::searcher
