// The dialog's background work, a search or a status refresh, and the one way from it to the window's thread.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <stop_token>
#include <vector>

#include "platform/Thread.h"
#include "platform/window/Window.h"

namespace ui::searcher {

// One job at a time, which may run on several threads. Everything but OnWindowThread belongs to the window's thread.
class Worker {
public:
    // The window hands these to OnCall and OnEnded.
    static constexpr UINT kCallMessage = WM_APP + 1;
    static constexpr UINT kEndedMessage = WM_APP + 2;

    explicit Worker(const platform::Window& window) : m_window(window) {}
    ~Worker() { Abandon(); }

    using Work = std::function<void(const std::stop_token&)>;

    // Runs `work` on a new thread in a COM apartment, and afterwards `ended` on this one, however the work ended.
    void Start(Work work, std::function<void()> ended);
    // Runs more of the current job on a thread of its own, under the same stop; `ended` waits for it too. Nothing
    // when no job runs.
    void Also(Work work);
    // Does not wait.
    void RequestStop() { m_stop.request_stop(); }
    // Stops the job and waits for its threads. None of its steps runs here any more, nor its `ended`.
    void Abandon();

    // For the job's threads: waits while the window's thread runs the step.
    void OnWindowThread(const std::function<void()>& step);

    void OnCall();
    void OnEnded(WPARAM job);

private:
    void Launch(Work work);

    const platform::Window& m_window;
    std::stop_source m_stop;
    // Tells the end of the current job from that of an abandoned one, whose message may still be in the queue.
    WPARAM m_job = 0;
    std::function<void()> m_ended;
    // Of the current job's threads, those that have not yet said that they have ended.
    int m_running = 0;

    std::mutex m_callMutex;
    std::atomic<const std::function<void()>*> m_step = nullptr;

    std::vector<platform::Thread> m_threads;
};

}  // namespace ui::searcher
