#include "ui/controls/ToolTipDlg.h"

#include "platform/window/DeviceContext.h"
#include "platform/window/Drawing.h"
#include "platform/window/Geometry.h"
#include "ui/controls/RecordColumns.h"
#include "ui/resources/ResourceIds.h"

namespace ui {
namespace {

using platform::Bounds;

// Relative to the list's window, for its top row.
constexpr RECT kWindow = Bounds(24, 38, 342, 90);
constexpr int kStepPerRow = 28;
constexpr int kFrameTop = 3;

constexpr RECT kPicture = Bounds(0, 0, 333, 81);
constexpr RECT kCloseButton = Bounds(315, 11, 10, 10);
constexpr RECT kTextControl = Bounds(70, 30, 260, 40);
constexpr RECT kTextArea{5, 0, 260, 46};
constexpr COLORREF kTextBackground = RGB(249, 249, 249);
constexpr POINT kErrorIconPosition{16, 19};
constexpr POINT kWarningIconPosition{20, 23};

// The mouse may cross the rows down to this one, on its way to the close button, without hiding the balloon.
constexpr int kLastRowToKeep = 15;

}  // namespace

CHalvix2_ToolTipDlg::CHalvix2_ToolTipDlg(BalloonKind kind) : Dialog(IDD_BALLOON), m_kind(kind) {}

void CHalvix2_ToolTipDlg::DoDataExchange() {
    Bind(IDC_BALLOON_OK, m_btnOk);
    Bind(IDC_BALLOON_CANCEL, m_btnCancel);
    Bind(IDC_BALLOON_TEXT, m_staticText);
    Bind(IDC_BALLOON_CLOSE, m_btnClose);
}

bool CHalvix2_ToolTipDlg::OnInitDialog() {
    m_btnOk.Hide();
    m_btnCancel.Hide();
    ArrangeControls(0);
    LoadBitmaps(false);
    RefreshText();
    SetBalloonRegion();
    m_btnClose.LoadBitmap(IDB_BALLOON_CLOSE);
    // Giving the focus to a control would activate the hidden balloon.
    return false;
}

void CHalvix2_ToolTipDlg::RefreshText() {
    m_staticText.SetText(m_text);
}

void CHalvix2_ToolTipDlg::LoadBitmaps(bool rowSelected) {
    const UINT unselected = m_kind == BalloonKind::OddRow ? IDB_BALLOON_ODD_ROW : IDB_BALLOON_EVEN_ROW;
    m_bmpBackground = platform::LoadModuleBitmap(rowSelected ? IDB_BALLOON_SELECTED_ROW : unselected);
    m_bmpIcon.reset();
    if (HasProblem(m_resultCode)) {
        m_bmpIcon = platform::LoadModuleBitmap(m_resultCode == search::kResultNotOperating ? IDB_BALLOON_ERROR
                                                                                           : IDB_BALLOON_WARNING);
    }
}

void CHalvix2_ToolTipDlg::ArrangeControls(int row) {
    m_btnClose.Move(kCloseButton);
    RECT window = kWindow;
    OffsetRect(&window, m_ownerRect.left, m_ownerRect.top + kStepPerRow * (row - m_scrollOffset));
    Move(window);
    Redraw();
    m_staticText.Move(kTextControl);
    m_staticText.SetTextRight(kTextArea.right);
    m_staticText.SetTextBottom(kTextArea.bottom);
    m_staticText.SetTextLeft(kTextArea.left);
    m_staticText.SetBackColor(kTextBackground);
    m_staticText.SetFontChoice(CHalvix2_Static::FontChoice::Bold13);
}

// Cuts the dialog frame away, so that only the picture shows.
void CHalvix2_ToolTipDlg::SetBalloonRegion() {
    const RECT client = ClientRect();
    platform::Region region(CreateRectRgn(GetSystemMetrics(SM_CXDLGFRAME), kFrameTop, client.right, client.bottom));
    if (SetWindowRgn(Handle(), region.get(), TRUE) != 0) {
        static_cast<void>(region.release());
    }
}

void CHalvix2_ToolTipDlg::OnCommand(int) {
    Hide();
}

LRESULT CHalvix2_ToolTipDlg::OnMessage(const platform::Message& message) {
    if (message.id == WM_PAINT) {
        DrawBalloon(platform::CMemDC(platform::PaintDC(Handle()), kPicture));
        return 0;
    }
    if (message.id == WM_MOUSEMOVE && message.Point().y > kLastRowToKeep) {
        Hide();
    }
    return Dialog::OnMessage(message);
}

void CHalvix2_ToolTipDlg::DrawBalloon(HDC dc) const {
    platform::DrawBitmap(dc, m_bmpBackground.get(), {0, 0});
    platform::DrawBitmap(dc, m_bmpIcon.get(),
                         m_resultCode == search::kResultNotOperating ? kErrorIconPosition : kWarningIconPosition);
}

}  // namespace ui
