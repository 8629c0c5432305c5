// The module's own message box. DoModal answers IDOK for "OK" and "Yes", and IDCANCEL for "No", Esc and the close box.
#pragma once

#include <string>

#include "ui/dialogs/SecondaryDialog.h"

namespace ui {

enum class PopupKind { Information, Question, Warning };

// Cuts a long name between the first two double quotes of a message, so that the message fits the pop-up.
std::wstring ShortenQuotedName(std::wstring message, LANGID language);

class CDlgMessagePopup : public SecondaryDialog {
public:
    CDlgMessagePopup(const DialogContext& context, std::wstring message, std::wstring caption, PopupKind kind);

protected:
    void DoDataExchange() override;
    bool OnInitDialog() override;

private:
    void SetMessageTexts();
    void ArrangeControls();

    PopupKind m_kind;
    std::wstring m_message;
    std::wstring m_caption;
    platform::Font m_font21;
    platform::Window m_staticMessage;
    platform::CxSkinButton m_btnIcon;
};

}  // namespace ui
