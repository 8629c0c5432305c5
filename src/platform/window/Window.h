// The base of every control and dialog class: an object attached to a Win32 window, whose messages it can handle.
// Without a window every operation does nothing and answers zero or empty.
#pragma once

#include <optional>
#include <string>

#include "platform/Windows.h"
#include "platform/window/MessageHook.h"

namespace platform {

class Window : public MessageHook {
public:
    ~Window() override;

    // Subclasses the window, then calls PreSubclassWindow. The object does not own the window.
    bool Attach(HWND window);
    // The object attached to the window, or null.
    static Window* FromHandle(HWND window);

    // Sees each queued message of this window and of its children in a dialog's modal loop; true swallows it.
    virtual bool PreTranslateMessage(MSG& message);

    LRESULT Send(UINT id, WPARAM wParam = 0, LPARAM lParam = 0) const;
    void Post(UINT id, WPARAM wParam = 0, LPARAM lParam = 0) const;
    HWND Parent() const;

    std::wstring Text() const;
    void SetText(const std::wstring& text);
    HFONT GetFont() const;
    // The caller keeps the font alive.
    void SetFont(HFONT font);

    void Show(bool visible = true);
    void Hide() { Show(false); }
    // The window's own flag, whether or not its parent is shown yet.
    bool IsVisible() const;
    void Enable(bool enabled = true);
    bool IsEnabled() const;
    void Focus();

    RECT ClientRect() const;
    RECT ScreenRect() const;
    // In the parent's client coordinates (the screen's for a dialog); repaints.
    void Move(const RECT& bounds);

    void ModifyStyle(DWORD remove, DWORD add);
    // Adds WS_EX_LAYOUTRTL.
    void SetRightToLeft();
    bool HasRightToLeftLayout() const;

    void Invalidate(bool erase = true);
    void Invalidate(const RECT& area, bool erase);
    // Invalidates, erases and paints before it returns.
    void Redraw();

    void StartTimer(UINT_PTR id, UINT milliseconds);
    void StopTimer(UINT_PTR id);

protected:
    virtual void PreSubclassWindow() {}

    // Reflects a child's notifications to its object; everything else gets the default processing.
    LRESULT OnMessage(const Message& message) override;

    // A WM_NOTIFY, WM_DRAWITEM or colour request that this window sent to its parent. Without an answer the parent
    // goes on with it.
    virtual std::optional<LRESULT> OnChildNotify(const Message& message);

    // Has the window's own procedure paint into a context of ours, from within WM_PAINT.
    void DefaultPaint(HDC dc) const { Default({WM_PAINT, reinterpret_cast<WPARAM>(dc), 0}); }

    // Asks for one WM_MOUSEHOVER after a millisecond of rest and for WM_MOUSELEAVE.
    bool TrackMouse();

    template <typename T>
    LRESULT SendData(UINT id, WPARAM wParam, T& data) const {
        return Send(id, wParam, reinterpret_cast<LPARAM>(&data));
    }
};

// The state of a key as of the message being handled.
bool IsKeyDown(int virtualKey);

// Shows the wait cursor for as long as it lives.
class WaitCursor {
public:
    WaitCursor() : m_previous(SetCursor(LoadCursorW(nullptr, IDC_WAIT))) {}
    ~WaitCursor() { SetCursor(m_previous); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    HCURSOR m_previous;
};

}  // namespace platform
