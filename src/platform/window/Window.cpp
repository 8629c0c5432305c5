#include "platform/window/Window.h"

#include <mutex>
#include <unordered_map>

#include "platform/window/Geometry.h"

namespace platform {
namespace {

constexpr DWORD kHoverMilliseconds = 1;

// The object of each attached window. A window property would do the same, but every look-up of one is a round trip to
// the window server, and notifications and queued messages look up their window's object each time.
class AttachedObjects {
public:
    static AttachedObjects& Instance() {
        static AttachedObjects objects;
        return objects;
    }

    void Set(HWND window, Window* object) {
        const std::lock_guard lock(m_mutex);
        m_objects[window] = object;
    }

    // By the object: its window's handle may have gone to another window since, and it may not have heard of its
    // window's end. There are a few dozen windows at most.
    void Remove(const Window* object) {
        const std::lock_guard lock(m_mutex);
        std::erase_if(m_objects, [object](const auto& entry) { return entry.second == object; });
    }

    // An object that has lost its window, even without hearing of it, no longer answers for the handle.
    Window* Find(HWND window) {
        const std::lock_guard lock(m_mutex);
        const auto found = m_objects.find(window);
        return found != m_objects.end() && found->second->Handle() == window ? found->second : nullptr;
    }

private:
    std::mutex m_mutex;
    std::unordered_map<HWND, Window*> m_objects;
};

// The child window that a message to its parent is about, or null.
HWND SenderOf(const Message& message) {
    if (message.id == WM_NOTIFY) {
        return message.Notification().hwndFrom;
    }
    if (message.id == WM_DRAWITEM) {
        return message.Data<DRAWITEMSTRUCT>().hwndItem;
    }
    return message.IsColorRequest() ? reinterpret_cast<HWND>(message.lParam) : nullptr;
}

}  // namespace

Window::~Window() {
    AttachedObjects::Instance().Remove(this);
}

bool Window::Attach(HWND window) {
    AttachedObjects::Instance().Remove(this);
    if (!Hook(window)) {
        return false;
    }
    AttachedObjects::Instance().Set(window, this);
    PreSubclassWindow();
    return true;
}

Window* Window::FromHandle(HWND window) {
    return window != nullptr ? AttachedObjects::Instance().Find(window) : nullptr;
}

bool Window::PreTranslateMessage(MSG&) {
    return false;
}

LRESULT Window::OnMessage(const Message& message) {
    if (message.id == WM_NCDESTROY) {
        AttachedObjects::Instance().Remove(this);
    }
    // Only the direct parent reflects: some controls pass their children's messages further up.
    if (Window* const child = FromHandle(SenderOf(message)); child != nullptr && child->Parent() == Handle()) {
        if (const auto answer = child->OnChildNotify(message)) {
            return *answer;
        }
    }
    return Default(message);
}

std::optional<LRESULT> Window::OnChildNotify(const Message&) {
    return std::nullopt;
}

LRESULT Window::Send(UINT id, WPARAM wParam, LPARAM lParam) const {
    return Handle() != nullptr ? SendMessageW(Handle(), id, wParam, lParam) : 0;
}

void Window::Post(UINT id, WPARAM wParam, LPARAM lParam) const {
    if (Handle() != nullptr) {
        PostMessageW(Handle(), id, wParam, lParam);
    }
}

HWND Window::Parent() const {
    return GetParent(Handle());
}

std::wstring Window::Text() const {
    std::wstring text(GetWindowTextLengthW(Handle()) + 1, L'\0');
    text.resize(GetWindowTextW(Handle(), text.data(), static_cast<int>(text.size())));
    return text;
}

void Window::SetText(const std::wstring& text) {
    SetWindowTextW(Handle(), text.c_str());
}

HFONT Window::GetFont() const {
    return reinterpret_cast<HFONT>(Send(WM_GETFONT));
}

void Window::SetFont(HFONT font) {
    Send(WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
}

void Window::Show(bool visible) {
    ShowWindow(Handle(), visible ? SW_SHOW : SW_HIDE);
}

bool Window::IsVisible() const {
    return (GetWindowLongW(Handle(), GWL_STYLE) & WS_VISIBLE) != 0;
}

void Window::Enable(bool enabled) {
    EnableWindow(Handle(), enabled);
}

bool Window::IsEnabled() const {
    return IsWindowEnabled(Handle());
}

void Window::Focus() {
    if (Handle() != nullptr) {
        SetFocus(Handle());
    }
}

RECT Window::ClientRect() const {
    RECT rect{};
    GetClientRect(Handle(), &rect);
    return rect;
}

RECT Window::ScreenRect() const {
    RECT rect{};
    GetWindowRect(Handle(), &rect);
    return rect;
}

void Window::Move(const RECT& bounds) {
    MoveWindow(Handle(), bounds.left, bounds.top, Width(bounds), Height(bounds), TRUE);
}

void Window::ModifyStyle(DWORD remove, DWORD add) {
    const auto style = static_cast<DWORD>(GetWindowLongW(Handle(), GWL_STYLE));
    SetWindowLongW(Handle(), GWL_STYLE, static_cast<LONG>((style & ~remove) | add));
}

void Window::SetRightToLeft() {
    SetWindowLongW(Handle(), GWL_EXSTYLE, GetWindowLongW(Handle(), GWL_EXSTYLE) | WS_EX_LAYOUTRTL);
}

bool Window::HasRightToLeftLayout() const {
    return (GetWindowLongW(Handle(), GWL_EXSTYLE) & WS_EX_LAYOUTRTL) != 0;
}

// The system takes a null window for the whole screen, hence the tests in the next three.
void Window::Invalidate(bool erase) {
    if (Handle() != nullptr) {
        InvalidateRect(Handle(), nullptr, erase);
    }
}

void Window::Invalidate(const RECT& area, bool erase) {
    if (Handle() != nullptr) {
        InvalidateRect(Handle(), &area, erase);
    }
}

void Window::Redraw() {
    if (Handle() != nullptr) {
        RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    }
}

void Window::StartTimer(UINT_PTR id, UINT milliseconds) {
    if (Handle() != nullptr) {
        SetTimer(Handle(), id, milliseconds, nullptr);
    }
}

void Window::StopTimer(UINT_PTR id) {
    if (Handle() != nullptr) {
        KillTimer(Handle(), id);
    }
}

bool Window::TrackMouse() {
    TRACKMOUSEEVENT request{sizeof request, TME_HOVER | TME_LEAVE, Handle(), kHoverMilliseconds};
    return TrackMouseEvent(&request);
}

bool IsKeyDown(int virtualKey) {
    return GetKeyState(virtualKey) < 0;
}

}  // namespace platform
