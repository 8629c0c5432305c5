// A push button with a picture, a title and a description on its face, or the state of a running search. Its owner sets
// the public members and then repaints it.
#pragma once

#include <string>

#include "platform/window/Controls.h"

namespace ui {

class CAdvanceButton : public platform::Button {
public:
    enum class State { None, SearchNow, ByAddress, ByRange, Searching, Stopping };

    CAdvanceButton();

    State m_state = State::None;
    std::wstring m_title = L"Plz Input Text";
    std::wstring m_description = L"Plz Input Text\r\nINput Text!";
    std::wstring m_searchingText = L"Searching...";
    std::wstring m_stoppingText = L"Search Stop...";

protected:
    LRESULT OnMessage(const platform::Message& message) override;

private:
    void OnPaint();
    void DrawStateBitmap(HDC dc) const;
    void DrawTexts(HDC dc) const;

    platform::Font m_font;
    platform::Font m_fontBold;
};

}  // namespace ui
