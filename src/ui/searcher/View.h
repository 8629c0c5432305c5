// The search dialog's controls with their texts, fonts and looks, and the state that they show. It belongs to the
// window's thread.
#pragma once

#include <string>

#include "platform/window/CxSkinButton.h"
#include "search/AddressText.h"
#include "ui/controls/AdvanceButton.h"
#include "ui/controls/CheckListCtrl.h"
#include "ui/controls/DialogFontScaler.h"
#include "ui/controls/PaddedEdits.h"
#include "ui/searcher/Context.h"

namespace ui::searcher {

enum class Tab { SearchNow, ByAddress, ByRange };
enum class SearchPhase { Idle, Running, Stopping };

constexpr size_t IndexOf(Tab tab) {
    return static_cast<size_t>(tab);
}

struct DialogState {
    Tab currentTab = Tab::SearchNow;
    SearchPhase searchPhase = SearchPhase::Idle;
    bool inputEnabled = true;  // False from the start of a search to its end
    std::wstring rangeProgressText;
    search::IPAddressOctets localAddressOctets;

    bool refreshRunning = false;
    bool selectStarted = false;  // The host is being told of the user's choice.
    bool profilePanelOpen = false;
    bool closed = false;  // The result is final.

    int progressFrame = 0;

    bool IsBusy() const { return searchPhase != SearchPhase::Idle || refreshRunning || selectStarted; }

    std::wstring AddressInSubnet(const wchar_t* lastOctet) const {
        const search::IPAddressOctets& own = localAddressOctets;
        return own.octet1 + L'.' + own.octet2 + L'.' + own.octet3 + L'.' + lastOctet;
    }
};

struct DialogFonts {
    platform::Font font24;
    platform::Font font21;
    platform::Font font19Bold;
    platform::Font font19;
    platform::Font font18;
    platform::Font font17;
};

class View : public CheckListOwner {
public:
    static constexpr UINT_PTR kProgressTimer = 1002;

    explicit View(const Context& context);
    virtual ~View() = default;

    // The steps of start-up.
    void BindControls();
    void InitFrame();
    void InitTexts();
    void InitButtonLooks();
    // Offers the window to the host or the skin manager.
    void Skin() const;

    // The modes with search tabs show the controls of the current one.
    bool HasTabs() const;
    void ShowCurrentPanel();
    platform::CxSkinButton& SearchButton();
    CAdvanceButton& TabWindow();

    // Runs the animation while the state is busy, and repaints what tells of it.
    void UpdateProgress();

    // ButtonRules.cpp
    void CheckbtnEnableState() override;
    void UpdateLoginButton();
    int CountCheckedRows() const;
    int FirstSelectedRow() const;
    bool IsSameDevice(const search::PrinterInfo& first, const search::PrinterInfo& second) const override;

    DialogState m_state;
    // Before the controls, which use them to the last.
    const DialogFonts m_fonts;

    CCheckListCtrl m_list{*this};
    platform::Window m_staticNotice;
    platform::CxSkinButton m_btnAdd;
    platform::CxSkinButton m_btnCancel;
    platform::CxSkinButton m_btnOption;

    // The tabs are drawn by the dialog; their windows only hold the focus during a search.
    CAdvanceButton m_tabSearchNow;
    CAdvanceButton m_tabSearchByAddress;
    CAdvanceButton m_tabSearchByRange;
    platform::CxSkinButton m_btnSearchNow;
    platform::CxSkinButton m_btnSearchByAddress;
    platform::CxSkinButton m_btnSearchByRange;
    CVEdit m_editAddress;
    CMyIPAddressCtrl m_ipRangeStart{&m_state.inputEnabled};
    CMyIPAddressCtrl m_ipRangeEnd{&m_state.inputEnabled};
    platform::Window m_staticRangeSeparator;

    platform::Button m_radioInitProfile;
    platform::Button m_radioUpdateProfile;
    platform::Window m_staticInitProfile;
    platform::Window m_staticUpdateProfile;
    // The profile modes' own buttons are plain ones.
    platform::Button m_btnAdvance;
    platform::Button m_btnSaveProfile;
    platform::Button m_btnCancelProfile;
    platform::Button m_btnLogin;
    platform::Button m_btnSave;

    platform::Window m_staticSelInfo;
    platform::CxSkinButton m_btnSelRefresh;
    platform::CxSkinButton m_btnSelAdd;
    platform::CxSkinButton m_btnSelDelete;
    platform::CxSkinButton m_btnSelOk;
    platform::CxSkinButton m_btnProperties;

private:
    void SetControlFonts();
    std::wstring Caption() const;
    void UpdateStatusLine();
    void EnableSelectButtons();

    const Context& m_context;
    CDialogFontScaler m_scaler;
    platform::CWndShadow m_shadow;
};

void Enable(std::initializer_list<platform::Window*> controls, bool enabled);

}  // namespace ui::searcher
