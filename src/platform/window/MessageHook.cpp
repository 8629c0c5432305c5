#include "platform/window/MessageHook.h"

#include <algorithm>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace platform {
namespace {

// The hooks of each window, newest last, and the procedure that the window had before them. The common controls'
// subclassing would do the same, but it keeps its chain in a window property, and each look-up of one is a round trip
// to the window server: for every message of every hooked window, several times. The table is shared by the windows
// of all threads; no call into the system that could send a message is made while it is locked.
class HookedWindows {
public:
    struct Next {
        MessageHook* hook = nullptr;  // Null: the window's own procedure comes next.
        WNDPROC procedure = DefWindowProcW;
    };

    static HookedWindows& Instance() {
        static HookedWindows windows;
        return windows;
    }

    // The first hook of a window replaces its procedure.
    bool Add(HWND window, MessageHook* hook, WNDPROC procedure) {
        const std::lock_guard lock(m_mutex);
        const auto [found, fresh] = m_windows.try_emplace(window);
        if (fresh) {
            SetLastError(ERROR_SUCCESS);
            const auto original = reinterpret_cast<WNDPROC>(
                SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(procedure)));
            if (original == nullptr && GetLastError() != ERROR_SUCCESS) {
                m_windows.erase(found);
                return false;
            }
            found->second.original = original;
        }
        // Should this fail, the procedure only passes the window's messages on.
        found->second.hooks.push_back(hook);
        return true;
    }

    // In any order. The procedure stays in place, passing every message on, unless it is still the window's own.
    void Remove(HWND window, const MessageHook* hook, WNDPROC procedure) {
        const std::lock_guard lock(m_mutex);
        const auto found = m_windows.find(window);
        if (found == m_windows.end()) {
            return;
        }
        std::erase(found->second.hooks, hook);
        if (found->second.hooks.empty() &&
            GetWindowLongPtrW(window, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(procedure)) {
            SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(found->second.original));
            m_windows.erase(found);
        }
    }

    // What handles a message after `hook`, or first of all when it is null. A hook that has left the chain meanwhile
    // hands the message to the window's own procedure.
    Next After(HWND window, const MessageHook* hook) {
        const std::lock_guard lock(m_mutex);
        const auto found = m_windows.find(window);
        if (found == m_windows.end()) {
            return {};
        }
        const std::vector<MessageHook*>& hooks = found->second.hooks;
        auto below = hooks.rbegin();
        if (hook != nullptr) {
            below = std::find(hooks.rbegin(), hooks.rend(), hook);
            below = below == hooks.rend() ? below : std::next(below);
        }
        return {below == hooks.rend() ? nullptr : *below, found->second.original};
    }

    // After WM_NCDESTROY, when the handle may be given to another window. Returns the hooks that are still on it.
    std::vector<MessageHook*> Forget(HWND window) {
        const std::lock_guard lock(m_mutex);
        const auto found = m_windows.find(window);
        if (found == m_windows.end()) {
            return {};
        }
        std::vector<MessageHook*> hooks = std::move(found->second.hooks);
        m_windows.erase(found);
        return hooks;
    }

private:
    struct Chain {
        WNDPROC original = DefWindowProcW;
        std::vector<MessageHook*> hooks;
    };

    std::mutex m_mutex;
    std::unordered_map<HWND, Chain> m_windows;
};

}  // namespace

MessageHook::~MessageHook() {
    Unhook();
}

bool MessageHook::Hook(HWND window) {
    Unhook();
    if (window == nullptr || !HookedWindows::Instance().Add(window, this, Procedure)) {
        return false;
    }
    m_window = window;
    return true;
}

void MessageHook::Unhook() {
    if (m_window != nullptr) {
        HookedWindows::Instance().Remove(m_window, this, Procedure);
        m_window = nullptr;
    }
}

LRESULT MessageHook::Default(const Message& message) const {
    return Pass(m_window, this, message);
}

LRESULT MessageHook::Pass(HWND window, const MessageHook* after, const Message& message) {
    const HookedWindows::Next next = HookedWindows::Instance().After(window, after);
    if (next.hook == nullptr) {
        return CallWindowProcW(next.procedure, window, message.id, message.wParam, message.lParam);
    }
    LRESULT result = 0;
    try {
        result = next.hook->OnMessage(message);
    } catch (...) {
        // An exception cannot unwind through the system's frames.
        OutputDebugStringW(L"A window message ended with an exception.\n");
    }
    if (message.id == WM_NCDESTROY) {
        next.hook->Unhook();
    }
    return result;
}

LRESULT CALLBACK MessageHook::Procedure(HWND window, UINT id, WPARAM wParam, LPARAM lParam) {
    const LRESULT result = Pass(window, nullptr, {id, wParam, lParam});
    if (id == WM_NCDESTROY) {
        // Hooks below one that kept the message to itself have not let go yet.
        for (MessageHook* const hook : HookedWindows::Instance().Forget(window)) {
            hook->m_window = nullptr;
        }
    }
    return result;
}

}  // namespace platform
