#include "ui/searcher/View.h"

#include <optional>
#include <utility>

#include "devicelist/LocalAddress.h"
#include "devicelist/UserSettings.h"
#include "ui/controls/Appearance.h"
#include "ui/dialogs/WindowSkin.h"
#include "ui/searcher/Layouts.h"

namespace ui::searcher {
namespace {

using devicelist::DialogMode;
using platform::Window;

constexpr double kDotsPerInch = 96.0;
constexpr int kLongestAddress = 256;
constexpr int kFallbackFaceExcess = 4;
constexpr UINT kProgressPeriodMs = 100;

constexpr int kHostSkinnedButtons[] = {
    IDC_OPTION,     IDC_ADD,    IDC_CANCEL,  IDC_SEARCH_BY_ADDRESS, IDC_SEARCH_BY_RANGE, IDC_SEARCH_NOW,
    IDC_SEL_DELETE, IDC_SEL_OK, IDC_SEL_ADD, IDC_SEL_REFRESH,       IDC_PROPERTIES,
};

constexpr std::pair<int, UINT> kControlTexts[] = {
    {IDC_SEARCH_NOW, IDS_SEARCH},
    {IDC_SEARCH_BY_ADDRESS, IDS_SEARCH},
    {IDC_SEARCH_BY_RANGE, IDS_SEARCH},
    {IDC_CANCEL, IDS_CANCEL},
    {IDC_OPTION, IDS_OPTIONS},
    {IDC_SAVE, IDS_SAVE},
    {IDC_ADD, IDS_ADD},
    {IDC_SEL_DELETE, IDS_DELETE},
    {IDC_LOGIN, IDS_LOGIN},
    {IDC_ADVANCE, IDS_ADVANCE},
    {IDC_SAVE_PROFILE, IDS_SAVE},
    {IDC_CANCEL_PROFILE, IDS_CANCEL},
    {IDC_SEL_REFRESH, IDS_REFRESH},
    {IDC_SEL_ADD, IDS_ADD},
    {IDC_SEL_OK, IDS_OK},
    {IDC_PROPERTIES, IDS_PROPERTIES},
    {IDC_INIT_PROFILE, IDS_INIT_PROFILE},
    {IDC_INIT_PROFILE_TEXT, IDS_INIT_PROFILE_HINT},
    {IDC_UPDATE_PROFILE, IDS_UPDATE_PROFILE},
    {IDC_UPDATE_PROFILE_TEXT, IDS_UPDATE_PROFILE_HINT},
    {IDC_NOTICE, IDS_ADDED_DEVICES_NOTICE},
};

// The values of the option "dialogcaption".
constexpr std::pair<const wchar_t*, UINT> kSelectCaptions[] = {
    {L"Select Scan", IDS_SELECT_SCANNER},
    {L"Select Scanner", IDS_SELECT_SCANNER},
    {L"Select Fax", IDS_SELECT_FAX},
    {L"Available Fax", IDS_AVAILABLE_FAX},
    {L"Available Scan", IDS_AVAILABLE_SCANNER},
    {L"Available Scanner", IDS_AVAILABLE_SCANNER},
    {L"Available Printer", IDS_AVAILABLE_PRINTER},
};

UINT SelectCaptionId(const std::wstring& dialogCaption) {
    for (const auto& [name, id] : kSelectCaptions) {
        if (dialogCaption == name) {
            return id;
        }
    }
    return IDS_SELECT_PRINTER;
}

DialogFonts CreateDialogFonts() {
    const bool korean = IsKoreanUi();
    const bool fallback = !korean && !platform::IsFontInstalled(kDefaultFontFace);
    const auto make = [&](int height, int weight, BYTE family) {
        const platform::FontStyle style{
            .height = height - (fallback ? kFallbackFaceExcess : 0),
            .weight = weight,
            .characterSet = static_cast<BYTE>(korean && family == FF_SWISS ? ANSI_CHARSET : DEFAULT_CHARSET),
            .pitchAndFamily = family,
        };
        return fallback ? platform::MakeFont(kFallbackFontFace, style) : MakeUiFont(style);
    };
    return {
        .font24 = make(24, FW_NORMAL, FF_DONTCARE),
        .font21 = make(21, FW_NORMAL, FF_SWISS),
        .font19Bold = make(19, FW_BOLD, FF_DONTCARE),
        .font19 = make(19, FW_NORMAL, FF_DONTCARE),
        .font18 = make(18, FW_NORMAL, FF_SWISS),
        .font17 = make(17, FW_NORMAL, FF_DONTCARE),
    };
}

std::wstring SkinIniName() {
    return IsKoreanUi() ? L"NARV_KR.ini" : L"NARV.ini";
}

void SetFont(std::initializer_list<Window*> controls, const platform::Font& font) {
    for (Window* const control : controls) {
        control->SetFont(font.get());
    }
}

}  // namespace

void Enable(std::initializer_list<Window*> controls, bool enabled) {
    for (Window* const control : controls) {
        control->Enable(enabled);
    }
}

View::View(const Context& context) : m_fonts(CreateDialogFonts()), m_context(context) {
    m_list.SetDialogMode(context.Mode(), context.Options().showStatusIcon);
}

void View::BindControls() {
    const std::pair<int, Window&> bindings[] = {
        {IDC_DEVICE_LIST, m_list},
        {IDC_TAB_SEARCH_NOW, m_tabSearchNow},
        {IDC_TAB_BY_ADDRESS, m_tabSearchByAddress},
        {IDC_TAB_BY_RANGE, m_tabSearchByRange},
        {IDC_ADD, m_btnAdd},
        {IDC_CANCEL, m_btnCancel},
        {IDC_ADDRESS, m_editAddress},
        {IDC_SEARCH_BY_ADDRESS, m_btnSearchByAddress},
        {IDC_SEARCH_BY_RANGE, m_btnSearchByRange},
        {IDC_RANGE_SEPARATOR, m_staticRangeSeparator},
        {IDC_SEARCH_NOW, m_btnSearchNow},
        {IDC_INIT_PROFILE_TEXT, m_staticInitProfile},
        {IDC_UPDATE_PROFILE_TEXT, m_staticUpdateProfile},
        {IDC_ADVANCE, m_btnAdvance},
        {IDC_INIT_PROFILE, m_radioInitProfile},
        {IDC_UPDATE_PROFILE, m_radioUpdateProfile},
        {IDC_SAVE_PROFILE, m_btnSaveProfile},
        {IDC_CANCEL_PROFILE, m_btnCancelProfile},
        {IDC_SEL_DELETE, m_btnSelDelete},
        {IDC_LOGIN, m_btnLogin},
        {IDC_SAVE, m_btnSave},
        {IDC_RANGE_START, m_ipRangeStart},
        {IDC_RANGE_END, m_ipRangeEnd},
        {IDC_NOTICE, m_staticNotice},
        {IDC_OPTION, m_btnOption},
        {IDC_SEL_OK, m_btnSelOk},
        {IDC_SEL_ADD, m_btnSelAdd},
        {IDC_SEL_REFRESH, m_btnSelRefresh},
        {IDC_SEL_INFO, m_staticSelInfo},
        {IDC_PROPERTIES, m_btnProperties},
    };
    for (const auto& [id, control] : bindings) {
        control.Attach(GetDlgItem(m_context.window.Handle(), id));
    }
}

void View::InitFrame() {
    const HWND dialog = m_context.window.Handle();
    m_scaler.Apply(m_context.resourceModule, dialog, IDD_SEARCH, kDotsPerInch);
    Sleep(kSettlingPause);
    OutputDebugStringW(L"In Searchdlg(line no:1298) dlg->OnInitDailog");
    Skin();
    if (HostEventSink* const sink = m_context.Sink()) {
        OfferSkinToHost(*sink, m_list.Handle(), SkinIniName());
        for (const int id : kHostSkinnedButtons) {
            OfferSkinToHost(*sink, GetDlgItem(dialog, id), L"");
        }
    }
    CreateDropShadow(m_shadow, dialog);
    Sleep(kPauseAfterShadow);
    SetControlFonts();
    m_editAddress.LimitText(kLongestAddress);
    if (m_context.IsRightToLeft()) {
        for (Window* const window : std::initializer_list<Window*>{
                 &m_context.window, &m_list, &m_list.GetHeader(), &m_radioInitProfile, &m_radioUpdateProfile,
                 &m_staticInitProfile, &m_staticUpdateProfile, &m_staticNotice, &m_staticSelInfo, &m_btnOption,
                 &m_editAddress, &m_ipRangeStart, &m_ipRangeEnd}) {
            window->SetRightToLeft();
        }
    }
}

void View::Skin() const {
    OutputDebugStringW(SkinIniName().c_str());
    SkinDialog(m_context.Sink(), m_context.window.Handle(), SkinIniName());
}

void View::SetControlFonts() {
    SetFont({&m_editAddress, &m_staticRangeSeparator, &m_staticSelInfo}, m_fonts.font21);
    SetFont({&m_staticNotice, &m_staticInitProfile, &m_staticUpdateProfile, &m_list}, m_fonts.font19);
    SetFont({&m_radioInitProfile, &m_radioUpdateProfile}, m_fonts.font19Bold);
    SetFont({&m_ipRangeStart, &m_ipRangeEnd}, m_fonts.font18);
}

void View::InitTexts() {
    const devicelist::Options& options = m_context.Options();
    m_context.window.SetText(options.caption.empty() ? Caption() : options.caption);
    for (const auto& [controlId, textId] : kControlTexts) {
        SetDlgItemTextW(m_context.window.Handle(), controlId, m_context.LoadLangString(textId).c_str());
    }
    if (!options.addButtonText.empty()) {
        m_btnAdd.SetText(options.addButtonText);
    }

    m_state.localAddressOctets = search::SplitIPAddress(devicelist::GetLocalIPAddress(), false);
    devicelist::IpRange range = devicelist::LoadIPRange(options.vendor, options.ipRangePath);
    if (range.start.empty() || range.end.empty()) {
        range = {m_state.AddressInSubnet(L"1"), m_state.AddressInSubnet(L"255")};
    }
    m_ipRangeStart.SetAddress(range.start);
    m_ipRangeEnd.SetAddress(range.end);
}

std::wstring View::Caption() const {
    switch (m_context.Mode()) {
        case DialogMode::Add:
            return m_context.LoadLangString(IDS_ADD_DEVICE);
        case DialogMode::Delete:
            return m_context.LoadLangString(IDS_DELETE_DEVICE);
        case DialogMode::Profile3:
        case DialogMode::Profile4:
            return m_context.LoadLangString(IDS_SAVE_PROFILE);
        case DialogMode::Select:
            return m_context.WithAppName(m_context.LoadLangString(SelectCaptionId(m_context.Options().dialogCaption)));
        default:
            return {};
    }
}

void View::InitButtonLooks() {
    const auto dress = [&](std::initializer_list<platform::CxSkinButton*> buttons, const platform::ButtonFaces& faces,
                           std::optional<COLORREF> textColor) {
        for (platform::CxSkinButton* const button : buttons) {
            button->SetSkin(faces);
            if (textColor) {
                button->SetTextColor(*textColor);
            }
            button->SetFont(m_fonts.font21.get());
        }
    };
    dress({&m_btnAdd, &m_btnSelOk}, kPrimaryFaces, kPrimaryButtonText);
    dress({&m_btnCancel}, kSecondaryFaces, kSecondaryButtonText);
    dress({&m_btnProperties, &m_btnOption}, kAuxiliaryFaces, kSecondaryButtonText);
    dress({&m_btnSelDelete, &m_btnSelAdd, &m_btnSelRefresh}, kToolFaces, std::nullopt);
    for (platform::Button* const button :
         {&m_btnSaveProfile, &m_btnCancelProfile, &m_btnSave, &m_btnLogin, &m_btnAdvance}) {
        button->SetFont(m_fonts.font21.get());
    }
    for (platform::CxSkinButton* const button : {&m_btnSearchNow, &m_btnSearchByAddress, &m_btnSearchByRange}) {
        button->SetSkin(kSearchFaces);
        button->SetFont(m_fonts.font24.get());
        button->HideText();
    }
}

bool View::HasTabs() const {
    return m_context.Mode() != DialogMode::Delete && m_context.Mode() != DialogMode::Select;
}

void View::ShowCurrentPanel() {
    if (!HasTabs() || SearchButton().IsVisible()) {
        return;
    }
    const std::pair<Window&, Tab> panels[] = {
        {m_btnSearchNow, Tab::SearchNow},   {m_editAddress, Tab::ByAddress}, {m_btnSearchByAddress, Tab::ByAddress},
        {m_ipRangeStart, Tab::ByRange},     {m_ipRangeEnd, Tab::ByRange},    {m_staticRangeSeparator, Tab::ByRange},
        {m_btnSearchByRange, Tab::ByRange},
    };
    m_editAddress.SetText(L"");
    for (const auto& [control, tab] : panels) {
        control.Show(tab == m_state.currentTab);
    }
}

platform::CxSkinButton& View::SearchButton() {
    return *std::array{&m_btnSearchNow, &m_btnSearchByAddress, &m_btnSearchByRange}.at(IndexOf(m_state.currentTab));
}

CAdvanceButton& View::TabWindow() {
    return *std::array{&m_tabSearchNow, &m_tabSearchByAddress, &m_tabSearchByRange}.at(IndexOf(m_state.currentTab));
}

void View::UpdateProgress() {
    if (m_state.IsBusy()) {
        m_context.window.StartTimer(kProgressTimer, kProgressPeriodMs);
    } else {
        m_context.window.StopTimer(kProgressTimer);
        m_state.progressFrame = 0;
    }
    if (m_context.Mode() == DialogMode::Select) {
        UpdateStatusLine();
    }
    m_context.window.Invalidate(false);
}

void View::UpdateStatusLine() {
    const std::wstring line =
        m_state.IsBusy() ? m_context.LoadLangString(m_state.refreshRunning ? IDS_CHECKING_STATUS : IDS_UPDATING)
                         : m_context.LoadLangString(IDS_SELECT_DEVICE_HINT) + L'\n' +
                               m_context.LoadLangString(IDS_ADD_OR_DELETE_HINT);
    if (line != m_staticSelInfo.Text()) {
        m_staticSelInfo.Move(m_state.IsBusy() ? kBusyStatusLine : kIdleStatusLine);
        m_staticSelInfo.SetText(line);
    }
}

}  // namespace ui::searcher
