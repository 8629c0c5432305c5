// Lays a dialog out from its template as if the screen had a given resolution, so that its first layout does not depend
// on the system's.
#pragma once

#include "platform/Windows.h"
#include "platform/window/GdiObjects.h"

namespace ui {

class CDialogFontScaler {
public:
    // The dialog keeps its place on the screen. A missing template changes nothing; from a control that the dialog
    // lacks onwards, the controls stay where they are.
    void Apply(HINSTANCE module, HWND dialog, UINT templateId, double dotsPerInch);
    // Releases the measuring font; nothing moves back.
    void Restore() { m_font.reset(); }

    // The pixels of four dialog units across and of eight down.
    static SIZE MeasureBaseUnits(HDC dc, HFONT font);

private:
    platform::Font m_font;
};

}  // namespace ui
