#include "ui/controls/AdvanceButton.h"

#include "platform/window/DeviceContext.h"
#include "platform/window/Drawing.h"
#include "ui/controls/Appearance.h"

namespace ui {
namespace {

constexpr COLORREF kText = RGB(91, 91, 91);
constexpr COLORREF kFadedText = RGB(210, 210, 210);
constexpr POINT kPicturePosition{69, 4};
constexpr RECT kTitleArea{20, 70, 193, 90};
constexpr RECT kDescriptionArea{20, 95, 193, 135};
constexpr RECT kStateArea{20, 81, 193, 107};
constexpr UINT kTextFormat = DT_CENTER | DT_VCENTER | DT_END_ELLIPSIS;

struct StatePicture {
    CAdvanceButton::State state;
    UINT enabled;
    UINT disabled;
};

constexpr StatePicture kStatePictures[] = {
    {CAdvanceButton::State::SearchNow, IDB_TAB_SEARCH_NOW, IDB_TAB_SEARCH_NOW_DISABLED},
    {CAdvanceButton::State::ByAddress, IDB_TAB_BY_ADDRESS, IDB_TAB_BY_ADDRESS_DISABLED},
    {CAdvanceButton::State::ByRange, IDB_TAB_BY_RANGE, IDB_TAB_BY_RANGE_DISABLED},
};

}  // namespace

CAdvanceButton::CAdvanceButton()
    : m_font(MakeUiFont({.height = 13, .quality = PROOF_QUALITY})),
      m_fontBold(MakeUiFont({.height = 14, .weight = FW_BOLD, .quality = PROOF_QUALITY})) {}

LRESULT CAdvanceButton::OnMessage(const platform::Message& message) {
    if (message.id == WM_PAINT) {
        OnPaint();
        return 0;
    }
    return Button::OnMessage(message);
}

void CAdvanceButton::OnPaint() {
    const platform::PaintDC window(Handle());
    const platform::CMemDC dc(window, ClientRect());
    DefaultPaint(dc);
    DrawStateBitmap(dc);
    DrawTexts(dc);
}

void CAdvanceButton::DrawStateBitmap(HDC dc) const {
    for (const StatePicture& picture : kStatePictures) {
        if (picture.state == m_state) {
            const platform::Bitmap bitmap =
                platform::LoadModuleBitmap(IsEnabled() ? picture.enabled : picture.disabled);
            platform::DrawBitmapKeyed(dc, bitmap.get(), kPicturePosition);
        }
    }
}

void CAdvanceButton::DrawTexts(HDC dc) const {
    if (m_state == State::Searching) {
        platform::DrawLabel(dc, m_searchingText, kStateArea, m_fontBold.get(), kText, kTextFormat);
    } else if (m_state == State::Stopping) {
        platform::DrawLabel(dc, m_stoppingText, kStateArea, m_fontBold.get(), kFadedText, kTextFormat);
    } else {
        const COLORREF color = IsEnabled() ? kText : kFadedText;
        platform::DrawLabel(dc, m_title, kTitleArea, m_fontBold.get(), color, kTextFormat | DT_SINGLELINE);
        platform::DrawLabel(dc, m_description, kDescriptionArea, m_font.get(), color, kTextFormat);
    }
}

}  // namespace ui
