// A dialog made from a template of this module. It runs its own modal loop, so that it and its controls can filter
// queued messages in PreTranslateMessage.
#pragma once

#include <optional>

#include "platform/window/Window.h"

namespace platform {

class Dialog : public Window {
public:
    // What DoModal answers when the window cannot be made or its start-up throws.
    static constexpr int kFailed = -1;

    // An object that never gets a window.
    Dialog() = default;
    // The parent may be null or an object without a window; the thread's active window then owns the dialog.
    explicit Dialog(UINT templateId, const Window* parent = nullptr);
    ~Dialog() override;

    // Shows the dialog, with its owner disabled, until EndDialog; the window is gone when it returns.
    int DoModal();
    void EndDialog(int result);

    // Makes the window without a loop. It is destroyed with its owner or with this object.
    bool Create(HWND owner);

    // The keyboard navigation of dialogs.
    bool PreTranslateMessage(MSG& message) override;

protected:
    // Attaches the control objects with Bind. Runs once, just before OnInitDialog.
    virtual void DoDataExchange() {}
    void Bind(int controlId, Window& control);

    // True gives the focus to the first tab stop.
    virtual bool OnInitDialog();

    // A button click, or IDOK and IDCANCEL from Enter, Esc and the close box, which go to OnOK and OnCancel.
    virtual void OnCommand(int id);
    virtual void OnOK();
    virtual void OnCancel();

    // A control's colour request, after the control's object or the system has set `dc` up and chosen `brush`.
    virtual HBRUSH OnCtlColor(HDC dc, HWND control, HBRUSH brush);
    // False leaves the background to the system.
    virtual bool OnEraseBkgnd(HDC dc);

    LRESULT OnMessage(const Message& message) override;

private:
    static INT_PTR CALLBACK StartUpProcedure(HWND window, UINT id, WPARAM, LPARAM dialog);
    HWND FindOwner() const;
    void RunModalLoop();

    UINT m_templateId = 0;
    const Window* m_parentWindow = nullptr;
    std::optional<int> m_modalResult;
};

}  // namespace platform
