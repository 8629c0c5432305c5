// The frame that the message pop-up, the properties dialog and the options dialog share: skin, shadow, reading
// direction, placement, and a white background with a grey band behind an OK and a Cancel button.
#pragma once

#include <initializer_list>
#include <string>

#include "platform/window/CxSkinButton.h"
#include "platform/window/Dialog.h"
#include "platform/window/WndShadow.h"
#include "scoutwin.h"

namespace ui {

// What a secondary dialog gets from the search dialog.
struct DialogContext {
    // May be null.
    HostEventSink* hostSink = nullptr;
    // Holds the string table.
    HINSTANCE resourceModule = nullptr;
    // Chooses the texts and the reading direction; the process-wide language chooses the font.
    LANGID langId = 0;
    // May be null, or an object without a window.
    const platform::Window* parent = nullptr;
};

class SecondaryDialog : public platform::Dialog {
protected:
    struct Frame {
        UINT templateId;
        int okId;
        int cancelId;
        // For the debugger's output.
        const wchar_t* traceText;
        int bandTop;
        int bandBottom;
    };

    static constexpr int kTextHeight = 21;

    SecondaryDialog(const Frame& frame, const DialogContext& context);

    const DialogContext& Context() const { return m_context; }
    std::wstring LoadLangString(UINT id) const;

    // The first step of OnInitDialog: the skin and the shadow.
    void InitFrame();
    // Gives the dialog, its two buttons and these controls the font and the reading direction.
    void ApplyFonts(HFONT font, std::initializer_list<platform::Window*> controls);
    void LetHostArrange();

    // Binds the two buttons.
    void DoDataExchange() override;
    // The two buttons lead to OnOK and OnCancel.
    void OnCommand(int id) override;
    HBRUSH OnCtlColor(HDC dc, HWND control, HBRUSH brush) override;
    bool OnEraseBkgnd(HDC dc) override;

    static void MakePrimary(platform::CxSkinButton& button);
    static void MakeSecondary(platform::CxSkinButton& button);

    platform::CxSkinButton m_btnOk;
    platform::CxSkinButton m_btnCancel;

private:
    Frame m_frame;
    DialogContext m_context;
    platform::CWndShadow m_shadow;
};

}  // namespace ui
