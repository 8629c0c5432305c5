#include "ui/searcher/ProfileController.h"

#include "ui/dialogs/LoginDialog.h"
#include "ui/resources/ResourceIds.h"
#include "ui/searcher/Layouts.h"

namespace ui::searcher {

using devicelist::LoginProbe;
using search::PrinterInfo;

bool ProfileController::Start() {
    InitProfileChoice();
    m_list.ReadPresetDeviceList();
    PrinterInfo* const first = m_view.m_list.RecordAt(0);
    if (first == nullptr) {
        return true;
    }
    if (!LogInAtStart(*first)) {
        return false;
    }
    // The saved list was filled from the last row up.
    first->applied = m_list.SavedList().back().applied = 1;
    m_view.m_list.SetRowCheckState(0, true);
    return true;
}

void ProfileController::InitProfileChoice() {
    const bool profileIsOpen = m_context.Options().isOpenedCts == 1;
    const bool mayUpdate = profileIsOpen || m_context.Mode() == devicelist::DialogMode::Profile3;
    Enable({&m_view.m_radioInitProfile, &m_view.m_staticInitProfile}, !profileIsOpen);
    Enable({&m_view.m_radioUpdateProfile, &m_view.m_staticUpdateProfile}, mayUpdate);
    m_view.m_radioInitProfile.SetChecked(!mayUpdate);
    m_view.m_radioUpdateProfile.SetChecked(mayUpdate);
}

// What the user enters here goes back to the host, and serves for the devices that later searches find.
bool ProfileController::LogInAtStart(const PrinterInfo& device) {
    devicelist::Options& options = m_context.session.options;
    const LoginProbe probe(device, options);
    if (!probe.IsDeviceLoginRequired()) {
        return true;
    }
    bool saveId = options.loginIsSavedId != 0;
    if (CHalvix2_LoginDlg(options.loginId, options.loginPassword, saveId, m_context.langId).DoModal() != IDOK) {
        return false;
    }
    options.loginIsSavedId = saveId ? 1 : 0;
    if (!DeviceLogin(probe, options.loginId, options.loginPassword)) {
        m_context.session.resultCode = SCOUTWIN_LOGIN_REFUSED;
        return false;
    }
    return true;
}

bool ProfileController::DeviceLogin(const LoginProbe& probe, const std::wstring& userId,
                                    const std::wstring& password) const {
    const bool accepted = probe.DeviceLogin(userId, password);
    if (!accepted) {
        m_context.RaiseHostEvent(L"loginwindow.failauthentication", IDS_AUTHENTICATION_FAILED, MB_OK);
    }
    return accepted;
}

// What the user enters here serves this one login.
void ProfileController::OnBnClickedButtonLogin() {
    PrinterInfo* const device = m_view.m_list.RecordAt(m_view.FirstSelectedRow());
    if (device == nullptr) {
        m_context.RaiseHostEvent(L"checkbox.onempty", IDS_CHECK_DEVICE, MB_OK);
        return;
    }
    const platform::WaitCursor waitCursor;
    const LoginProbe probe(*device, m_context.Options());
    std::wstring userId;
    std::wstring password;
    bool saveId = false;
    if (!probe.IsDeviceLoginRequired()) {
        device->applied = 1;
    } else if (CHalvix2_LoginDlg(userId, password, saveId, m_context.langId, &m_context.window).DoModal() == IDOK) {
        device->applied = DeviceLogin(probe, userId, password);
    }
    m_view.UpdateLoginButton();
    m_view.m_list.Invalidate(false);
}

void ProfileController::OnBnClickedButtonAdvance() {
    const bool open = !m_view.m_state.profilePanelOpen;
    m_view.m_state.profilePanelOpen = open;
    m_view.m_btnSaveProfile.Show(!open);
    m_view.m_btnCancelProfile.Show(!open);
    m_view.m_btnAdvance.SetText(m_context.LoadLangString(open ? IDS_CLOSE : IDS_ADVANCE));
    RECT bounds = m_context.window.ScreenRect();
    bounds.right += open ? kProfilePanelGrowth.cx : -kProfilePanelGrowth.cx;
    bounds.bottom += open ? kProfilePanelGrowth.cy : -kProfilePanelGrowth.cy;
    MoveOnScreen(m_context.window, bounds);
    m_context.window.Invalidate(false);
}

}  // namespace ui::searcher
