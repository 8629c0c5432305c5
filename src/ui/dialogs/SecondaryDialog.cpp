#include "ui/dialogs/SecondaryDialog.h"

#include <vector>

#include "devicelist/Language.h"
#include "platform/window/Drawing.h"
#include "platform/window/ModuleResources.h"
#include "ui/controls/Appearance.h"
#include "ui/dialogs/WindowSkin.h"

namespace ui {
namespace {

constexpr COLORREF kBand = RGB(227, 227, 227);
constexpr COLORREF kLabelText = RGB(31, 31, 31);
constexpr COLORREF kEditText = RGB(51, 51, 51);

}  // namespace

SecondaryDialog::SecondaryDialog(const Frame& frame, const DialogContext& context)
    : Dialog(frame.templateId, context.parent), m_frame(frame), m_context(context) {}

std::wstring SecondaryDialog::LoadLangString(UINT id) const {
    return platform::LoadLangString(m_context.resourceModule, id, m_context.langId);
}

void SecondaryDialog::DoDataExchange() {
    Bind(m_frame.okId, m_btnOk);
    Bind(m_frame.cancelId, m_btnCancel);
    Send(DM_SETDEFID, m_frame.okId);
}

void SecondaryDialog::InitFrame() {
    const std::wstring iniName = IsKoreanUi() ? L"NARV_PopupDlg_KR.ini" : L"NARV_PopupDlg.ini";
    OutputDebugStringW(m_frame.traceText);
    OutputDebugStringW(iniName.c_str());
    SkinDialog(m_context.hostSink, Handle(), iniName);
    if (m_context.hostSink != nullptr) {
        OfferSkinToHost(*m_context.hostSink, m_btnOk.Handle(), L"");
        OfferSkinToHost(*m_context.hostSink, m_btnCancel.Handle(), L"");
    }
    Sleep(kSettlingPause);
    CreateDropShadow(m_shadow, Handle());
    Sleep(kPauseAfterShadow);
}

void SecondaryDialog::ApplyFonts(HFONT font, std::initializer_list<platform::Window*> controls) {
    std::vector<platform::Window*> windows{this, &m_btnOk, &m_btnCancel};
    windows.insert(windows.end(), controls);
    for (platform::Window* const window : windows) {
        window->SetFont(font);
        if (devicelist::IsRightToLeft(m_context.langId)) {
            window->SetRightToLeft();
        }
    }
}

void SecondaryDialog::LetHostArrange() {
    if (m_context.hostSink != nullptr) {
        m_context.hostSink->LayoutWindow(Handle());
    }
}

void SecondaryDialog::MakePrimary(platform::CxSkinButton& button) {
    button.SetSkin(kPrimaryFaces);
    button.SetTextColor(kPrimaryButtonText);
}

void SecondaryDialog::MakeSecondary(platform::CxSkinButton& button) {
    button.SetSkin(kSecondaryFaces);
    button.SetTextColor(kSecondaryButtonText);
}

void SecondaryDialog::OnCommand(int id) {
    if (id == m_frame.okId) {
        OnOK();
    } else if (id == m_frame.cancelId) {
        OnCancel();
    } else {
        Dialog::OnCommand(id);
    }
}

HBRUSH SecondaryDialog::OnCtlColor(HDC dc, HWND control, HBRUSH brush) {
    const platform::Window* const object = FromHandle(control);
    if (object == nullptr || object == this) {
        return brush;
    }
    if (dynamic_cast<const platform::Edit*>(object) != nullptr) {
        SetTextColor(dc, kEditText);
        SetTextAlign(dc, TA_LEFT | TA_TOP);
    } else {
        SetTextColor(dc, kLabelText);
        SetBkMode(dc, TRANSPARENT);
    }
    SetBkColor(dc, platform::kWhite);
    return platform::WhiteBrush();
}

bool SecondaryDialog::OnEraseBkgnd(HDC dc) {
    const RECT client = ClientRect();
    platform::FillSolidRect(dc, client, platform::kWhite);
    platform::FillSolidRect(dc, {client.left, m_frame.bandTop, client.right, m_frame.bandBottom}, kBand);
    return true;
}

}  // namespace ui
