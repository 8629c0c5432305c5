#include "platform/window/Dialog.h"

#include <commctrl.h>

#include "platform/Module.h"
#include "platform/ScopeExit.h"

namespace platform {
namespace {

// Offers a message to the objects of its window and of that window's parents, up to the top-level one.
bool PreTranslateInTree(MSG& message) {
    for (HWND window = message.hwnd; window != nullptr; window = GetParent(window)) {
        if (Window* const object = Window::FromHandle(window);
            object != nullptr && object->PreTranslateMessage(message)) {
            return true;
        }
        if ((GetWindowLongW(window, GWL_STYLE) & WS_CHILD) == 0) {
            break;
        }
    }
    return false;
}

}  // namespace

Dialog::Dialog(UINT templateId, const Window* parent) : m_templateId(templateId), m_parentWindow(parent) {}

Dialog::~Dialog() {
    if (Handle() != nullptr) {
        DestroyWindow(Handle());
    }
}

int Dialog::DoModal() {
    m_modalResult.reset();
    {
        // The owner is enabled again before the window goes, or the system would activate another application.
        const HWND owner = FindOwner();
        const HWND disabled = IsWindowEnabled(owner) ? owner : nullptr;
        EnableWindow(disabled, FALSE);
        const ScopeExit enable([disabled] { EnableWindow(disabled, TRUE); });
        if (Create(owner)) {
            RunModalLoop();
        }
    }
    if (Handle() != nullptr) {
        DestroyWindow(Handle());
    }
    return m_modalResult.value_or(kFailed);
}

void Dialog::EndDialog(int result) {
    m_modalResult = result;
    // Wakes the loop when this runs inside a message that another thread sent.
    Post(WM_NULL);
}

bool Dialog::Create(HWND owner) {
    const INITCOMMONCONTROLSEX classes{sizeof classes, ICC_LISTVIEW_CLASSES | ICC_INTERNET_CLASSES};
    InitCommonControlsEx(&classes);
    return CreateDialogParamW(ThisModule(), MAKEINTRESOURCEW(m_templateId), owner, StartUpProcedure,
                              reinterpret_cast<LPARAM>(this)) != nullptr;
}

HWND Dialog::FindOwner() const {
    if (m_parentWindow != nullptr && m_parentWindow->Handle() != nullptr) {
        return GetAncestor(m_parentWindow->Handle(), GA_ROOT);
    }
    return GetActiveWindow();
}

void Dialog::RunModalLoop() {
    if (!m_modalResult) {
        ShowWindow(Handle(), SW_SHOWNORMAL);
    }
    while (!m_modalResult && Handle() != nullptr) {
        MSG message{};
        if (GetMessageW(&message, nullptr, 0, 0) <= 0) {
            // The request to quit is meant for the host's own loop.
            PostQuitMessage(static_cast<int>(message.wParam));
            m_modalResult = IDCANCEL;
        } else if (!PreTranslateInTree(message)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
}

INT_PTR CALLBACK Dialog::StartUpProcedure(HWND window, UINT id, WPARAM, LPARAM dialog) {
    if (id != WM_INITDIALOG) {
        return FALSE;
    }
    auto* const self = reinterpret_cast<Dialog*>(dialog);
    try {
        if (self->Attach(window)) {
            self->DoDataExchange();
            return self->OnInitDialog();
        }
        DestroyWindow(window);
    } catch (...) {
        self->EndDialog(kFailed);
    }
    return FALSE;
}

bool Dialog::PreTranslateMessage(MSG& message) {
    const bool isKey = message.message >= WM_KEYFIRST && message.message <= WM_KEYLAST;
    return isKey && IsDialogMessageW(Handle(), &message);
}

void Dialog::Bind(int controlId, Window& control) {
    control.Attach(GetDlgItem(Handle(), controlId));
}

bool Dialog::OnInitDialog() {
    return true;
}

void Dialog::OnCommand(int id) {
    if (id == IDOK) {
        OnOK();
    } else if (id == IDCANCEL) {
        OnCancel();
    }
}

void Dialog::OnOK() {
    EndDialog(IDOK);
}

void Dialog::OnCancel() {
    EndDialog(IDCANCEL);
}

HBRUSH Dialog::OnCtlColor(HDC, HWND, HBRUSH brush) {
    return brush;
}

bool Dialog::OnEraseBkgnd(HDC) {
    return false;
}

LRESULT Dialog::OnMessage(const Message& message) {
    if (message.id == WM_COMMAND && HIWORD(message.wParam) == BN_CLICKED) {
        OnCommand(LOWORD(message.wParam));
        return 0;
    }
    if (message.id == WM_ERASEBKGND && OnEraseBkgnd(message.Dc())) {
        return TRUE;
    }
    const LRESULT result = Window::OnMessage(message);
    if (message.IsColorRequest()) {
        return reinterpret_cast<LRESULT>(
            OnCtlColor(message.Dc(), reinterpret_cast<HWND>(message.lParam), reinterpret_cast<HBRUSH>(result)));
    }
    return result;
}

}  // namespace platform
