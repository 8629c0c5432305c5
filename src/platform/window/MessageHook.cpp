#include "platform/window/MessageHook.h"

#include <commctrl.h>

namespace platform {

MessageHook::~MessageHook() {
    Unhook();
}

bool MessageHook::Hook(HWND window) {
    Unhook();
    if (window == nullptr || !SetWindowSubclass(window, Procedure, reinterpret_cast<UINT_PTR>(this), 0)) {
        return false;
    }
    m_window = window;
    return true;
}

void MessageHook::Unhook() {
    if (m_window != nullptr) {
        RemoveWindowSubclass(m_window, Procedure, reinterpret_cast<UINT_PTR>(this));
        m_window = nullptr;
    }
}

LRESULT MessageHook::Default(const Message& message) const {
    return DefSubclassProc(m_window, message.id, message.wParam, message.lParam);
}

LRESULT CALLBACK MessageHook::Procedure(HWND, UINT id, WPARAM wParam, LPARAM lParam, UINT_PTR hook, DWORD_PTR) {
    auto* const self = reinterpret_cast<MessageHook*>(hook);
    LRESULT result = 0;
    try {
        result = self->OnMessage({id, wParam, lParam});
    } catch (...) {
        // An exception cannot unwind through the system's frames.
        OutputDebugStringW(L"A window message ended with an exception.\n");
    }
    if (id == WM_NCDESTROY) {
        self->Unhook();
    }
    return result;
}

}  // namespace platform
