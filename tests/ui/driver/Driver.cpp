#include "ui/driver/Driver.h"

#include <commctrl.h>

#include <stdexcept>

#include "lab/Lab.h"
#include "platform/ScopeExit.h"
#include "platform/window/DeviceContext.h"
#include "platform/window/Geometry.h"

namespace driver {
namespace {

UINT StepMessage() {
    static const UINT id = RegisterWindowMessageW(L"Scoutwin.Driver.Step");
    return id;
}

LRESULT CALLBACK RunStep(int code, WPARAM wParam, LPARAM lParam) {
    const auto& sent = *reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (code == HC_ACTION && sent.message == StepMessage()) {
        (*reinterpret_cast<const std::function<void()>*>(sent.lParam))();
        return 0;
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

// The process's visible dialogs, frontmost first.
std::vector<HWND> VisibleDialogs() {
    std::vector<HWND> dialogs;
    for (HWND window = nullptr; (window = FindWindowExW(nullptr, window, WC_DIALOG, nullptr)) != nullptr;) {
        DWORD process = 0;
        GetWindowThreadProcessId(window, &process);
        if (process == GetCurrentProcessId() && IsWindowVisible(window)) {
            dialogs.push_back(window);
        }
    }
    return dialogs;
}

void SendKey(int key, DWORD flags) {
    keybd_event(static_cast<BYTE>(key), static_cast<BYTE>(MapVirtualKeyW(key, MAPVK_VK_TO_VSC)), flags, 0);
}

void WithKeysDown(const Keys& keys, const std::function<void()>& step) {
    for (const int key : keys) {
        SendKey(key, 0);
    }
    step();
    for (auto key = keys.rbegin(); key != keys.rend(); ++key) {
        SendKey(*key, KEYEVENTF_KEYUP);
    }
}

void SendButton(DWORD event) {
    mouse_event(event, 0, 0, 0, 0);
}

void PlacePointer(HWND window, POINT point) {
    ClientToScreen(window, &point);
    SetCursorPos(point.x, point.y);
}

POINT CenterOf(const RECT& rect) {
    return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

}  // namespace

ModalRun::ModalRun(std::function<int()> call) {
    // Two clicks in a row are two clicks, however quickly the test makes them.
    SetDoubleClickTime(1);
    SetCursorPos(0, 0);
    const auto task = std::make_shared<std::packaged_task<int()>>(std::move(call));
    m_result = task->get_future();
    m_thread = platform::Thread([task] { (*task)(); });
}

ModalRun::~ModalRun() {
    lab::Eventually([this] {
        for (const HWND dialog : VisibleDialogs()) {
            if (IsWindowEnabled(dialog) && GetWindowThreadProcessId(dialog, nullptr) == GetThreadId(m_thread.Get())) {
                PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
            }
        }
        return HasEnded();
    });
}

int ModalRun::Result() {
    if (!lab::Eventually([this] { return HasEnded(); })) {
        throw std::runtime_error("the dialog is still open");
    }
    return m_result.get();
}

HWND FindDialog(int controlId) {
    for (const HWND dialog : VisibleDialogs()) {
        if (IsWindowEnabled(dialog) && GetDlgItem(dialog, controlId) != nullptr) {
            return dialog;
        }
    }
    return nullptr;
}

HWND WaitForDialog(int controlId) {
    HWND dialog = nullptr;
    if (!lab::Eventually([&] { return (dialog = FindDialog(controlId)) != nullptr; })) {
        throw std::runtime_error("no dialog shows control " + std::to_string(controlId));
    }
    // The lab has no window manager to do this.
    OnWindowThread(dialog, [dialog] {
        SetForegroundWindow(dialog);
        SendMessageW(dialog, WM_NCACTIVATE, TRUE, 0);
    });
    Settle(dialog);
    return dialog;
}

HWND Control(HWND dialog, int id) {
    const HWND control = GetDlgItem(dialog, id);
    if (control == nullptr) {
        throw std::runtime_error("the dialog has no control " + std::to_string(id));
    }
    return control;
}

void OnWindowThread(HWND window, const std::function<void()>& step) {
    const DWORD thread = GetWindowThreadProcessId(window, nullptr);
    if (thread == 0) {
        return;
    }
    const HHOOK hook = SetWindowsHookExW(WH_CALLWNDPROC, RunStep, nullptr, thread);
    const platform::ScopeExit unhook([hook] { UnhookWindowsHookEx(hook); });
    SendMessageW(window, StepMessage(), 0, reinterpret_cast<LPARAM>(&step));
}

// A thread takes a sent message only between two queued ones, so an empty queue means that all were handled.
void Settle(HWND window) {
    const bool settled = lab::Eventually([window] {
        bool busy = false;
        OnWindowThread(window, [&busy] { busy = HIWORD(GetQueueStatus(QS_INPUT | QS_PAINT | QS_POSTMESSAGE)) != 0; });
        return !busy;
    });
    if (!settled) {
        throw std::runtime_error("the window never comes to rest");
    }
}

void MoveMouse(HWND window, POINT point) {
    PlacePointer(window, point);
    Settle(window);
}

void Click(HWND window, POINT point, const Keys& held) {
    MoveMouse(window, point);
    WithKeysDown(held, [] {
        SendButton(MOUSEEVENTF_LEFTDOWN);
        SendButton(MOUSEEVENTF_LEFTUP);
    });
    Settle(window);
}

void Click(HWND dialog, int controlId) {
    const HWND control = Control(dialog, controlId);
    RECT client{};
    GetClientRect(control, &client);
    Click(control, CenterOf(client));
}

// The window takes in each step before the next, as under a hand: on a busy machine a header could otherwise see the
// pointer at its end before it had taken the press at its start, and take the drag for none.
void Drag(HWND window, POINT from, POINT to) {
    MoveMouse(window, from);
    SendButton(MOUSEEVENTF_LEFTDOWN);
    Settle(window);
    MoveMouse(window, to);
    SendButton(MOUSEEVENTF_LEFTUP);
    Settle(window);
}

void Press(const Keys& keys) {
    const HWND window = GetForegroundWindow();
    WithKeysDown(keys, [] {});
    Settle(window);
}

void Type(const std::wstring& text) {
    const HWND window = GetForegroundWindow();
    for (const wchar_t character : text) {
        const SHORT key = VkKeyScanW(character);
        if (key == -1) {
            throw std::runtime_error("the keyboard has no key for character " + std::to_string(character));
        }
        const bool shifted = (HIBYTE(key) & 1) != 0;
        WithKeysDown(shifted ? Keys{VK_SHIFT, LOBYTE(key)} : Keys{LOBYTE(key)}, [] {});
    }
    Settle(window);
}

POINT CellCenter(HWND list, int row, int column) {
    RECT rowRect{LVIR_BOUNDS, 0, 0, 0};
    RECT columnRect{};
    SendMessageW(list, LVM_GETITEMRECT, row, reinterpret_cast<LPARAM>(&rowRect));
    SendMessageW(ListView_GetHeader(list), HDM_GETITEMRECT, column, reinterpret_cast<LPARAM>(&columnRect));
    return {rowRect.left + CenterOf(columnRect).x, CenterOf(rowRect).y};
}

void ClickHeader(HWND list, int column) {
    const HWND header = ListView_GetHeader(list);
    RECT item{};
    SendMessageW(header, HDM_GETITEMRECT, column, reinterpret_cast<LPARAM>(&item));
    Click(header, CenterOf(item));
}

std::wstring TextOf(HWND window) {
    std::wstring text(SendMessageW(window, WM_GETTEXTLENGTH, 0, 0) + 1, L'\0');
    text.resize(SendMessageW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data())));
    return text;
}

std::wstring TextOf(HWND dialog, int controlId) {
    return TextOf(Control(dialog, controlId));
}

RECT ScreenRectOf(HWND window) {
    RECT rect{};
    GetWindowRect(window, &rect);
    return rect;
}

COLORREF PixelAt(HWND window, POINT point) {
    Settle(window);
    return GetPixel(platform::WindowDC::OfClientArea(window), point.x, point.y);
}

int CountPixels(HWND window, const RECT& area, COLORREF color) {
    Settle(window);
    const auto dc = platform::WindowDC::OfClientArea(window);
    int count = 0;
    for (int y = area.top; y < area.bottom; ++y) {
        for (int x = area.left; x < area.right; ++x) {
            count += GetPixel(dc, x, y) == color ? 1 : 0;
        }
    }
    return count;
}

void Screenshot(HWND window, const std::string& name) {
    Settle(window);
    const std::filesystem::path folder = lab::SourcePath("build/screenshots");
    std::filesystem::create_directories(folder);
    const RECT rect = ScreenRectOf(window);
    const std::string area = std::to_string(platform::Width(rect)) + "x" + std::to_string(platform::Height(rect)) +
                             "+" + std::to_string(rect.left) + "+" + std::to_string(rect.top);
    lab::Output({"import", "-silent", "-window", "root", "-crop", area, "+repage",
                 lab::UnixPath(folder) + "/" + name + ".png"});
}

// Wine's GetGuiResources answers 0, but it accepts the low half of a handle, and hands out the lowest ones first.
int CountGuiObjects() {
    constexpr UINT_PTR kHandlesToTry = 4096;
    int count = 0;
    for (UINT_PTR index = 1; index < kHandlesToTry; ++index) {
        count += GetObjectType(reinterpret_cast<HGDIOBJ>(index)) != 0 ? 1 : 0;
        // The handles of windows are even.
        count += index % 2 == 0 && IsWindow(reinterpret_cast<HWND>(index)) ? 1 : 0;
    }
    return count;
}

}  // namespace driver
