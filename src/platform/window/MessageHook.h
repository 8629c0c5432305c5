// Window subclassing: lets an object see the messages of an existing window before the window's own procedure does.
#pragma once

#include <cstring>

#include "platform/Windows.h"

namespace platform {

struct Message {
    UINT id = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;

    // The client position of a mouse message.
    POINT Point() const { return {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))}; }

    // The context of WM_ERASEBKGND and of the colour requests.
    HDC Dc() const { return reinterpret_cast<HDC>(wParam); }

    // The structure that lParam points to.
    template <typename T>
    T& Data() const {
        return *reinterpret_cast<T*>(lParam);
    }

    // The head of a WM_NOTIFY, as a copy: some notifications are packed structures at odd addresses.
    NMHDR Notification() const {
        NMHDR head{};
        std::memcpy(&head, reinterpret_cast<const void*>(lParam), sizeof head);
        return head;
    }

    bool IsColorRequest() const { return id >= WM_CTLCOLORMSGBOX && id <= WM_CTLCOLORSTATIC; }
};

// The hook ends with the window or with the object, whichever goes first. It belongs to the window's thread.
class MessageHook {
public:
    MessageHook() = default;
    virtual ~MessageHook();
    MessageHook(const MessageHook&) = delete;
    MessageHook& operator=(const MessageHook&) = delete;

    // Null while no window is hooked.
    HWND Handle() const { return m_window; }

protected:
    bool Hook(HWND window);

    // An exception that leaves this function ends at the window procedure, and the message answers 0.
    virtual LRESULT OnMessage(const Message& message) = 0;

    // The window's own processing. Only for use while a message of this window is being handled.
    LRESULT Default(const Message& message) const;

private:
    static LRESULT CALLBACK Procedure(HWND window, UINT id, WPARAM wParam, LPARAM lParam);
    // Hands the message to the hook below `after`, or to the window's own procedure below the last one.
    static LRESULT Pass(HWND window, const MessageHook* after, const Message& message);
    void Unhook();

    HWND m_window = nullptr;
};

}  // namespace platform
