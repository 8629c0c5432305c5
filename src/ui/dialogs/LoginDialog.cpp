#include "ui/dialogs/LoginDialog.h"

#include "platform/Module.h"
#include "platform/window/Drawing.h"
#include "platform/window/Geometry.h"
#include "platform/window/ModuleResources.h"
#include "ui/controls/Appearance.h"

namespace ui {
namespace {

using platform::Bounds;

constexpr SIZE kWindowSize{385, 279};
constexpr int kBandTop = 206;
constexpr int kBandBottom = 252;
constexpr COLORREF kBand = RGB(245, 245, 245);
constexpr COLORREF kLabelText = RGB(91, 91, 91);

}  // namespace

CHalvix2_LoginDlg::CHalvix2_LoginDlg(std::wstring& userId, std::wstring& password, bool& saveId, LANGID langId,
                                     const platform::Window* parent)
    : Dialog(IDD_LOGIN, parent), m_userId(userId), m_password(password), m_saveId(saveId), m_langId(langId) {}

void CHalvix2_LoginDlg::DoDataExchange() {
    Bind(IDC_LOGIN_USER_ID, m_editUserId);
    Bind(IDC_LOGIN_PASSWORD, m_editPassword);
    Bind(IDC_LOGIN_SAVE_ID, m_checkSaveId);
    Bind(IDC_LOGIN_PASSWORD_LABEL, m_staticPassword);
    Bind(IDC_LOGIN_USER_ID_LABEL, m_staticUserId);
    Bind(IDC_LOGIN_MESSAGE, m_staticMessage);
    Bind(IDC_LOGIN_OK, m_btnOk);
    Bind(IDC_LOGIN_CANCEL, m_btnCancel);
}

bool CHalvix2_LoginDlg::OnInitDialog() {
    if (m_saveId) {
        m_editUserId.SetText(m_userId);
        m_editPassword.SetText(m_password);
    }
    m_checkSaveId.SetChecked(m_saveId);
    m_editUserId.SetSelfPaint(true);
    m_editPassword.SetSelfPaint(true);
    ApplyFonts();
    SetTexts();
    ArrangeControls();
    return true;
}

void CHalvix2_LoginDlg::ApplyFonts() {
    m_fontText = MakeUiFont({.height = 13, .quality = PROOF_QUALITY});
    m_fontLabel = MakeUiFont({.height = 14, .weight = FW_BOLD, .quality = PROOF_QUALITY});
    m_staticMessage.SetFont(m_fontText.get());
    m_staticUserId.SetFont(m_fontLabel.get());
    m_staticPassword.SetFont(m_fontLabel.get());
    m_checkSaveId.SetFont(m_fontText.get());
    m_btnOk.SetFont(m_fontText.get());
    m_btnCancel.SetFont(m_fontText.get());
}

void CHalvix2_LoginDlg::SetTexts() {
    const auto text = [this](UINT id) { return platform::LoadLangString(platform::ThisModule(), id, m_langId); };
    m_staticUserId.SetText(text(IDS_USER_ID));
    m_staticPassword.SetText(text(IDS_PASSWORD));
    m_staticMessage.SetText(text(IDS_LOGIN_MESSAGE));
    m_checkSaveId.SetText(text(IDS_SAVE_ID));
    m_btnOk.SetText(text(IDS_OK));
    m_btnCancel.SetText(text(IDS_CANCEL));
}

void CHalvix2_LoginDlg::ArrangeControls() {
    Move(platform::CenteredOnDesktop(kWindowSize));
    m_staticMessage.Move(Bounds(63, 24, 234, 64));
    m_staticUserId.Move(Bounds(57, 90, 83, 21));
    m_staticPassword.Move(Bounds(57, 127, 83, 21));
    m_editUserId.Move(Bounds(151, 90, 146, 21));
    m_editPassword.Move(Bounds(151, 127, 146, 21));
    m_checkSaveId.Move(Bounds(151, 164, 234, 21));
    m_btnOk.Move(Bounds(193, 217, 82, 27));
    m_btnCancel.Move(Bounds(280, 217, 82, 27));
}

bool CHalvix2_LoginDlg::PreTranslateMessage(MSG& message) {
    if (message.message == WM_KEYDOWN) {
        // Ctrl together with Alt is AltGr, which many keyboards need for characters such as @.
        const bool isShortcut = platform::IsKeyDown(VK_CONTROL) && !platform::IsKeyDown(VK_MENU);
        if (message.wParam == VK_RETURN || isShortcut || platform::IsKeyDown(VK_F1)) {
            return true;
        }
    }
    return Dialog::PreTranslateMessage(message);
}

void CHalvix2_LoginDlg::OnCommand(int id) {
    if (id == IDC_LOGIN_OK) {
        OnOK();
    } else if (id == IDC_LOGIN_CANCEL) {
        OnCancel();
    } else {
        Dialog::OnCommand(id);
    }
}

void CHalvix2_LoginDlg::OnOK() {
    m_saveId = m_checkSaveId.IsChecked();
    m_userId = m_editUserId.Text();
    m_password = m_editPassword.Text();
    Dialog::OnOK();
}

HBRUSH CHalvix2_LoginDlg::OnCtlColor(HDC dc, HWND control, HBRUSH brush) {
    const bool isLabel = control == m_staticUserId.Handle() || control == m_staticPassword.Handle();
    if (!isLabel && control != m_staticMessage.Handle() && control != m_checkSaveId.Handle()) {
        return brush;
    }
    if (isLabel) {
        SetTextColor(dc, kLabelText);
    }
    SetBkMode(dc, TRANSPARENT);
    SetBkColor(dc, platform::kWhite);
    return platform::WhiteBrush();
}

bool CHalvix2_LoginDlg::OnEraseBkgnd(HDC dc) {
    platform::FillSolidRect(dc, ClientRect(), platform::kWhite);
    platform::FillSolidRect(dc, {0, kBandTop, ClientRect().right, kBandBottom}, kBand);
    return true;
}

}  // namespace ui
