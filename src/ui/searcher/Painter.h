// Draws what the dialog has no controls for: background, tabs, hints, the count and the progress animation.
#pragma once

#include "ui/searcher/Layouts.h"
#include "ui/searcher/TabStrip.h"

namespace ui::searcher {

class Painter {
public:
    Painter(const Context& context, View& view, const TabStrip& tabs);

    // Paints all of the client area in one step, so nothing needs erasing.
    void OnPaint() const;
    HBRUSH OnCtlColor(HDC dc, HWND control, HBRUSH brush) const;
    void OnTimer();

    // The strip in which a search tells how far it is.
    static RECT SearchStatusRect(const Layout& layout);

private:
    void DrawBackground(HDC dc, const RECT& client) const;
    void DrawSelectionCount(HDC dc) const;
    void DrawSearchTexts(HDC dc) const;
    void DrawSearchText(HDC dc, const std::wstring& text, const RECT& area) const;
    void DrawProgressImage(HDC dc) const;

    const Context& m_context;
    View& m_view;
    const TabStrip& m_tabs;
    const Layout& m_layout;
    platform::Brush m_panelBrush;
};

}  // namespace ui::searcher
