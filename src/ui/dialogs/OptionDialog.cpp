#include "ui/dialogs/OptionDialog.h"

#include <string>

#include "devicelist/UserSettings.h"
#include "platform/ErrorText.h"
#include "platform/window/Geometry.h"
#include "search/StoredCommunity.h"
#include "ui/controls/Appearance.h"
#include "ui/dialogs/MessagePopup.h"

namespace ui {
namespace {

using platform::Bounds;

constexpr int kMaxCommunityLength = 14;
constexpr int kOptionTextHeight = 19;
// The window is centred at this size, and then grows downwards.
constexpr SIZE kCenteredSize{444, 518};
constexpr int kFinalHeight = 538;

std::wstring SystemErrorText(DWORD error) {
    const std::wstring text = platform::SystemMessage(error);
    return text.empty() ? std::to_wstring(error) : text;
}

}  // namespace

CHalvix2_OptionDlg::CHalvix2_OptionDlg(const DialogContext& context, std::wstring vendor, std::wstring optionKey,
                                       std::wstring communityKey)
    : SecondaryDialog({.templateId = IDD_OPTIONS,
                       .okId = IDC_OPTIONS_OK,
                       .cancelId = IDC_OPTIONS_CANCEL,
                       .traceText = L"In Options dlg->OnInitDailog",
                       .bandTop = 450,
                       .bandBottom = 502},
                      context),
      m_vendor(std::move(vendor)),
      m_optionKey(std::move(optionKey)),
      m_communityKey(std::move(communityKey)) {}

void CHalvix2_OptionDlg::DoDataExchange() {
    SecondaryDialog::DoDataExchange();
    Bind(IDC_OPTIONS_COMMUNITY_LABEL, m_staticCommunity);
    Bind(IDC_OPTIONS_NOTE, m_staticNote);
    Bind(IDC_OPTIONS_COMMUNITY, m_editCommunity);
    Bind(IDC_OPTIONS_HEADING, m_staticOptions);
    Bind(IDC_OPTIONS_TRACK_ADDRESS, m_checkOption);
}

bool CHalvix2_OptionDlg::OnInitDialog() {
    InitFrame();
    CreateFonts();
    ApplyFonts(m_fontText.get(),
               {&m_staticCommunity, &m_editCommunity, &m_staticNote, &m_staticOptions, &m_checkOption});
    m_checkOption.SetFont(m_fontOption.get());
    m_editCommunity.LimitText(kMaxCommunityLength);
    SetTexts();
    ArrangeControls();
    // The first tab stop is the community box.
    return true;
}

void CHalvix2_OptionDlg::CreateFonts() {
    const bool fallBack = !IsKoreanUi() && !platform::IsFontInstalled(kDefaultFontFace);
    const auto makeFont = [fallBack](int height) {
        constexpr int kFallbackReduction = 3;
        const BYTE characterSet = IsKoreanUi() ? ANSI_CHARSET : DEFAULT_CHARSET;
        const platform::FontStyle style{.height = fallBack ? height - kFallbackReduction : height,
                                        .characterSet = characterSet};
        return fallBack ? platform::MakeFont(kFallbackFontFace, style) : MakeUiFont(style);
    };
    m_fontText = makeFont(kTextHeight);
    m_fontOption = makeFont(kOptionTextHeight);
}

void CHalvix2_OptionDlg::SetTexts() {
    m_editCommunity.SetText(search::ReadCommunityName(m_vendor, m_communityKey));
    SetText(LoadLangString(IDS_OPTIONS));
    m_staticCommunity.SetText(LoadLangString(IDS_COMMUNITY_NAME));
    m_staticNote.SetText(LoadLangString(IDS_COMMUNITY_NOTE));
    m_staticOptions.SetText(LoadLangString(IDS_OPTIONS));
    m_checkOption.SetText(LoadLangString(IDS_TRACK_ADDRESS));
    m_checkOption.SetChecked(devicelist::IsAddressTrackingEnabled(m_vendor, m_optionKey));
    m_btnOk.SetText(LoadLangString(IDS_OK));
    m_btnCancel.SetText(LoadLangString(IDS_CANCEL));
}

void CHalvix2_OptionDlg::ArrangeControls() {
    RECT window = platform::CenteredOnDesktop(kCenteredSize);
    Move(window);
    m_staticCommunity.Move(Bounds(15, 30, 414, 20));
    m_editCommunity.Move(Bounds(15, 70, 414, 36));
    m_staticNote.Move(Bounds(15, 126, 414, 200));
    m_staticOptions.Move(Bounds(15, 337, 417, 20));
    m_checkOption.Move(Bounds(20, 367, 417, 80));
    m_btnOk.Move(Bounds(154, 457, 130, 36));
    m_btnCancel.Move(Bounds(299, 457, 130, 36));
    MakePrimary(m_btnOk);
    MakeSecondary(m_btnCancel);

    // A host's skin may take client height for a taller frame; the window makes up for it.
    const int heightBefore = platform::Height(ClientRect());
    LetHostArrange();
    window.bottom = window.top + kFinalHeight + heightBefore - platform::Height(ClientRect());
    Move(window);
}

LSTATUS CHalvix2_OptionDlg::WriteSettings() const {
    const LSTATUS status = search::WriteCommunityName(m_vendor, m_communityKey, m_editCommunity.Text());
    if (status != ERROR_SUCCESS) {
        return status;
    }
    return devicelist::WriteOptionValue(m_vendor, m_optionKey, m_checkOption.IsChecked());
}

void CHalvix2_OptionDlg::OnOK() {
    const LSTATUS status = WriteSettings();
    if (status == ERROR_SUCCESS) {
        SecondaryDialog::OnOK();
        return;
    }
    DialogContext context = Context();
    context.parent = this;
    CDlgMessagePopup(context, SystemErrorText(status), Text(), PopupKind::Warning).DoModal();
}

}  // namespace ui
