#include "ui/controls/PaintedStatic.h"

#include "platform/window/DeviceContext.h"
#include "platform/window/Drawing.h"
#include "ui/controls/Appearance.h"

namespace ui {

LRESULT CHalvix2_Static::OnMessage(const platform::Message& message) {
    if (message.id == WM_PAINT) {
        OnPaint();
        return 0;
    }
    return Window::OnMessage(message);
}

void CHalvix2_Static::OnPaint() {
    const platform::PaintDC dc(Handle());
    const platform::Font font = MakeUiFont({.height = m_fontChoice == FontChoice::Bold13 ? 13 : 14,
                                            .weight = m_fontChoice == FontChoice::Regular14 ? FW_NORMAL : FW_BOLD});
    platform::FillSolidRect(dc, ClientRect(), m_backColor);
    platform::DrawLabel(dc, Text(), m_textArea, font.get(), GetTextColor(dc), DT_END_ELLIPSIS);
}

}  // namespace ui
