// A static control that paints its text in the user-interface face on a colour of its own. The setters do not repaint.
#pragma once

#include "platform/window/Window.h"

namespace ui {

class CHalvix2_Static : public platform::Window {
public:
    enum class FontChoice { Bold14, Bold13, Regular14 };

    void SetTextLeft(int x) { m_textArea.left = x; }
    void SetTextRight(int x) { m_textArea.right = x; }
    void SetTextBottom(int y) { m_textArea.bottom = y; }
    void SetBackColor(COLORREF color) { m_backColor = color; }
    void SetFontChoice(FontChoice choice) { m_fontChoice = choice; }

protected:
    LRESULT OnMessage(const platform::Message& message) override;

private:
    void OnPaint();

    RECT m_textArea{5, 0, 150, 19};
    COLORREF m_backColor = RGB(214, 214, 214);
    FontChoice m_fontChoice = FontChoice::Bold14;
};

}  // namespace ui
