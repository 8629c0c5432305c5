#include "ui/dialogs/MessagePopup.h"

#include "platform/window/Geometry.h"
#include "ui/controls/Appearance.h"

namespace ui {
namespace {

using platform::Bounds;

constexpr SIZE kWindowSize{500, 220};
constexpr RECT kMessage = Bounds(25, 30, 450, 90);
constexpr RECT kMessageBesideIcon = Bounds(100, 30, 375, 90);
constexpr RECT kIcon = Bounds(25, 35, 50, 44);
constexpr RECT kFirstOfTwoButtons = Bounds(202, 140, 130, 36);
constexpr RECT kLastButton = Bounds(347, 140, 130, 36);

}  // namespace

std::wstring ShortenQuotedName(std::wstring message, LANGID language) {
    constexpr LANGID kSpanish = MAKELANGID(LANG_SPANISH, SUBLANG_SPANISH);
    // Counted with the opening quote.
    const std::size_t keep = language == kSpanish ? 20 : 22;
    const std::size_t opening = message.find(L'"');
    const std::size_t closing = message.find(L'"', opening + 1);
    if (closing == std::wstring::npos || closing - opening <= keep) {
        return message;
    }
    const std::wstring quoted = message.substr(opening, closing - opening);
    const std::wstring shortened = quoted.substr(0, keep) + L"... ";
    for (std::size_t at = opening; at != std::wstring::npos; at = message.find(quoted, at + shortened.size())) {
        message.replace(at, quoted.size(), shortened);
    }
    return message;
}

CDlgMessagePopup::CDlgMessagePopup(const DialogContext& context, std::wstring message, std::wstring caption,
                                   PopupKind kind)
    : SecondaryDialog({.templateId = IDD_POPUP,
                       .okId = IDC_POPUP_OK,
                       .cancelId = IDC_POPUP_CANCEL,
                       .traceText = L"In Popdlg ->OnInitDailog",
                       .bandTop = 133,
                       .bandBottom = 183},
                      context),
      m_kind(kind),
      m_message(std::move(message)),
      m_caption(std::move(caption)) {}

void CDlgMessagePopup::DoDataExchange() {
    SecondaryDialog::DoDataExchange();
    Bind(IDC_POPUP_MESSAGE, m_staticMessage);
    Bind(IDC_POPUP_ICON, m_btnIcon);
}

bool CDlgMessagePopup::OnInitDialog() {
    InitFrame();
    m_font21 = MakeUiFont({.height = kTextHeight});
    ApplyFonts(m_font21.get(), {&m_staticMessage});
    SetMessageTexts();
    ArrangeControls();
    return true;
}

void CDlgMessagePopup::SetMessageTexts() {
    const bool isQuestion = m_kind == PopupKind::Question;
    SetText(m_caption);
    m_staticMessage.SetText(ShortenQuotedName(m_message, Context().langId));
    m_btnOk.SetText(LoadLangString(isQuestion ? IDS_YES : IDS_OK));
    if (isQuestion) {
        m_btnCancel.SetText(LoadLangString(IDS_NO));
    }
    m_btnCancel.Show(isQuestion);
    m_btnIcon.Show(m_kind == PopupKind::Warning);
}

void CDlgMessagePopup::ArrangeControls() {
    Move(platform::CenteredOnDesktop(kWindowSize));
    m_staticMessage.Move(m_kind == PopupKind::Warning ? kMessageBesideIcon : kMessage);
    m_btnOk.Move(m_kind == PopupKind::Question ? kFirstOfTwoButtons : kLastButton);
    MakePrimary(m_btnOk);
    if (m_kind == PopupKind::Question) {
        m_btnCancel.Move(kLastButton);
        MakeSecondary(m_btnCancel);
    } else if (m_kind == PopupKind::Warning) {
        m_btnIcon.Move(kIcon);
        m_btnIcon.SetSkin({IDB_POPUP_WARNING, IDB_POPUP_WARNING, IDB_POPUP_WARNING, IDB_POPUP_WARNING});
    }
    LetHostArrange();
    Move(platform::CenteredOnDesktop(kWindowSize));
}

}  // namespace ui
