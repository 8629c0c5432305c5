#include "ui/searcher/Worker.h"

#include <utility>

#include "platform/Com.h"
#include "platform/ScopeExit.h"

namespace ui::searcher {

void Worker::Start(std::function<void(const std::stop_token&)> work, std::function<void()> ended) {
    Abandon();
    m_stop = {};
    m_ended = std::move(ended);
    const auto reportEnd = [window = m_window.Handle(), job = ++m_job] { PostMessageW(window, kEndedMessage, job, 0); };
    m_thread = platform::Thread([work = std::move(work), stop = m_stop.get_token(), reportEnd] {
        const platform::ScopeExit report(reportEnd);
        const platform::ComApartment apartment;
        work(stop);
    });
    if (!m_thread) {
        reportEnd();
    }
}

void Worker::Abandon() {
    m_ended = nullptr;
    RequestStop();
    m_thread.Join();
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
    if (job == m_job && m_ended) {
        const std::function<void()> ended = std::exchange(m_ended, nullptr);
        m_thread.Join();
        ended();
    }
}

}  // namespace ui::searcher
