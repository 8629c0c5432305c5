// The dialog as a window: start-up, the message map and closing. The work is done by its parts in ui/searcher.
#include "ui/SearcherDlg.h"

#include "platform/Text.h"
#include "search/Diagnostics.h"
#include "ui/resources/ResourceIds.h"
#include "ui/searcher/Collaborators.h"
#include "ui/searcher/Properties.h"
#include "ui/searcher/ResultCommands.h"

namespace ui {
namespace {

using devicelist::DialogMode;
using devicelist::IsProfileMode;

// The wParam of a WM_LBUTTONUP that happened on a control.
constexpr WPARAM kForwardedClick = 1234;
constexpr WPARAM kSystemCommandMask = 0xFFF0;

}  // namespace

searcher::Context CHalvix2_SearcherDlg::MakeContext() {
    return {*this, m_session, m_host, m_resourceModule, m_langId};
}

void CHalvix2_SearcherDlg::ShowPropertiesUI() {
    searcher::ShowPropertiesUI(MakeContext());
}

void CHalvix2_SearcherDlg::DoDataExchange() {
    m_collaborators = std::make_unique<searcher::Collaborators>(MakeContext());
    m_collaborators->view.BindControls();
}

bool CHalvix2_SearcherDlg::OnInitDialog() {
    search::ReloadLoggingConfiguration();
    m_collaborators->view.InitFrame();
    if (!InitControls()) {
        OnCancel();
        return true;
    }
    m_collaborators->view.ShowCurrentPanel();
    searcher::LetHostArrange(m_collaborators->context);
    if (Mode() == DialogMode::Add && m_collaborators->view.m_btnSearchNow.IsEnabled()) {
        Send(WM_COMMAND, IDC_SEARCH_NOW);
    }
    return true;
}

bool CHalvix2_SearcherDlg::InitControls() {
    m_collaborators->view.InitTexts();
    m_collaborators->tabs.MeasureTabText();
    searcher::LayoutForMode(m_collaborators->context);
    m_collaborators->list.InitListColumns();
    m_collaborators->list.AdjustListLayout();
    m_collaborators->view.InitButtonLooks();
    const bool filled = FillInitialList();
    m_collaborators->view.CheckbtnEnableState();
    m_collaborators->view.UpdateLoginButton();
    return filled;
}

bool CHalvix2_SearcherDlg::FillInitialList() {
    if (Mode() == DialogMode::Add) {
        m_collaborators->search.LoadPresetList();
    } else if (Mode() == DialogMode::Delete) {
        m_collaborators->list.ReadPresetDeviceList();
    } else if (Mode() == DialogMode::Select) {
        m_collaborators->savedList.StartSavedListMode();
    }
    return !IsProfileMode(Mode()) || m_collaborators->profile.Start();
}

LRESULT CHalvix2_SearcherDlg::OnMessage(const platform::Message& message) {
    if (!m_collaborators) {
        return Dialog::OnMessage(message);
    }
    searcher::Collaborators& parts = *m_collaborators;
    switch (message.id) {
        case WM_PAINT:
            parts.painter.OnPaint();
            return 0;
        case WM_ERASEBKGND:
            return TRUE;
        case WM_TIMER:
            parts.painter.OnTimer();
            break;
        case WM_SETCURSOR:
            return parts.tabs.OnSetCursor() ? TRUE : Default(message);
        case WM_LBUTTONDOWN:
            parts.tabs.OnLButtonDown(message.Point());
            break;
        case WM_LBUTTONUP:
            if (message.wParam != kForwardedClick) {
                parts.tabs.OnLButtonUp(message.Point());
            }
            parts.view.CheckbtnEnableState();
            parts.view.UpdateLoginButton();
            break;
        case WM_NOTIFY:
            if (message.wParam == IDC_DEVICE_LIST && message.Notification().code == NM_CLICK) {
                parts.view.UpdateLoginButton();
            }
            break;
        case WM_MOVE:
        case WM_MOUSEMOVE:
            parts.view.m_list.HideToolTip();
            break;
        case WM_SYSCOMMAND:
            if ((message.wParam & kSystemCommandMask) == SC_CLOSE && !parts.view.m_state.inputEnabled) {
                return 0;
            }
            break;
        case WM_DESTROY:
            parts.worker.Abandon();
            break;
        case searcher::Worker::kCallMessage:
            parts.worker.OnCall();
            return 0;
        case searcher::Worker::kEndedMessage:
            parts.worker.OnEnded(message.wParam);
            return 0;
        case searcher::kSearchPrinterMessage:
            if (const auto* const device = reinterpret_cast<const search::SNetDeviceInfo*>(message.wParam)) {
                parts.search.OnSearchPrinterMessage(*device);
            }
            return 0;
        case searcher::kInvalidIPAddressMessage:
            parts.search.OnInvalidIPAddressMessage(
                platform::OrEmpty(reinterpret_cast<const wchar_t*>(message.wParam)).data());
            return 0;
        default:
            break;
    }
    return Dialog::OnMessage(message);
}

void CHalvix2_SearcherDlg::OnCommand(int id) {
    searcher::Collaborators& parts = *m_collaborators;
    // The host is reading the result on another thread, or has it for good.
    if (parts.view.m_state.selectStarted || parts.view.m_state.closed) {
        return;
    }
    switch (id) {
        case IDC_SEARCH_NOW:
            return parts.search.OnBnClickedButtonAutomaticSearch();
        case IDC_SEARCH_BY_ADDRESS:
            return parts.search.OnBnClickedButtonSearchByIPAddress();
        case IDC_SEARCH_BY_RANGE:
            return parts.search.OnBnClickedButtonSearchByIPRange();
        case IDC_ADD:
            return CloseIf(searcher::ConfirmAdd(parts.context, parts.list));
        case IDC_SAVE:
        case IDC_SAVE_PROFILE:
            return CloseIf(searcher::ConfirmSave(parts.context, parts.list));
        case IDC_SEL_DELETE:
            return Mode() == DialogMode::Select ? parts.savedList.OnBnClickedButtonSelDelete()
                                                : CloseIf(searcher::ConfirmDelete(parts.context, parts.list));
        case IDC_SEL_OK:
            return CloseIf(parts.savedList.ConfirmSelection());
        case IDC_SEL_ADD:
            return parts.savedList.OnBnClickedButtonListPrinterAdd(
                [this](const std::wstring& optionXml) { return RunNestedDialog(optionXml); });
        case IDC_SEL_REFRESH:
            return parts.savedList.OnBnClickedButtonSelRefresh();
        case IDC_PROPERTIES:
            return parts.savedList.OnBnClickedButtonProperties();
        case IDC_OPTION:
            return searcher::ShowOptions(parts.context);
        case IDC_ADVANCE:
            return parts.profile.OnBnClickedButtonAdvance();
        case IDC_LOGIN:
            return parts.profile.OnBnClickedButtonLogin();
        case IDC_CANCEL:
        case IDC_CANCEL_PROFILE:
            return OnCancel();
        default:
            return Dialog::OnCommand(id);
    }
}

HBRUSH CHalvix2_SearcherDlg::OnCtlColor(HDC dc, HWND control, HBRUSH brush) {
    return m_collaborators ? m_collaborators->painter.OnCtlColor(dc, control, brush) : brush;
}

bool CHalvix2_SearcherDlg::PreTranslateMessage(MSG& message) {
    if (message.message == WM_RBUTTONUP || (message.message == WM_KEYDOWN && OnKeyDown(message))) {
        return true;
    }
    if (message.message == WM_LBUTTONUP && message.hwnd != Handle()) {
        Post(WM_LBUTTONUP, kForwardedClick, message.lParam);
    }
    // Releasing Alt does not take the keyboard to the window menu.
    if (message.message == WM_KEYUP && message.wParam == VK_MENU) {
        message.wParam = VK_CANCEL;
    }
    return Dialog::PreTranslateMessage(message);
}

bool CHalvix2_SearcherDlg::OnKeyDown(MSG& message) {
    searcher::View& view = m_collaborators->view;
    if (message.wParam == VK_UP || message.wParam == VK_DOWN) {
        view.m_list.HideToolTip();
    } else if (message.wParam == VK_SPACE && message.hwnd == view.m_list.Handle()) {
        const bool handled = Dialog::PreTranslateMessage(message);
        view.CheckbtnEnableState();
        return handled;
    } else if (message.wParam == VK_RETURN && (Mode() == DialogMode::Add || IsProfileMode(Mode()))) {
        if ((Mode() == DialogMode::Add || view.m_state.profilePanelOpen) && view.SearchButton().IsEnabled()) {
            Send(WM_COMMAND, GetDlgCtrlID(view.SearchButton().Handle()));
        }
        return true;
    }
    return message.wParam == VK_ESCAPE || platform::IsKeyDown(VK_F1);
}

std::optional<std::wstring> CHalvix2_SearcherDlg::RunNestedDialog(const std::wstring& optionXml) {
    platform::GlobalBlock result;
    CHalvix2_SearcherDlg nested(m_langId, {result.Put(), optionXml.c_str(), {.sink = m_host.Callbacks().sink}, this});
    if (nested.DoModal() != IDOK) {
        return std::nullopt;
    }
    return std::wstring(devicelist::TextOfBlock(result.Get()));
}

// Enter without a button of its own. It chooses no device, and the select mode can't be left without one.
void CHalvix2_SearcherDlg::OnOK() {
    if (Mode() != DialogMode::Select) {
        m_collaborators->list.WriteCheckedDeviceList(false);
        Close(IDOK);
    }
}

void CHalvix2_SearcherDlg::OnCancel() {
    const platform::WaitCursor waitCursor;
    m_collaborators->worker.Abandon();
    if (Mode() == DialogMode::Select) {
        m_collaborators->list.GeneratePrinterInfo(false, false);
    } else {
        m_collaborators->list.WriteCheckedDeviceList(false);
    }
    Close(IDCANCEL);
}

void CHalvix2_SearcherDlg::CloseIf(bool confirmed) {
    if (confirmed) {
        Close(IDOK);
    }
}

// The first close counts: the dialog may have been cancelled while one of its questions was open.
void CHalvix2_SearcherDlg::Close(int result) {
    if (!std::exchange(m_collaborators->view.m_state.closed, true)) {
        m_collaborators->worker.Abandon();
        m_collaborators->list.SaveColumnWidths();
        EndDialog(result);
    }
}

}  // namespace ui
