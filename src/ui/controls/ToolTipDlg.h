// The balloon with which the device list explains a row's result: a borderless window with an icon, a text and a small
// close button. The setters only store; the list lays it out and shows it afterwards.
#pragma once

#include <string>

#include "platform/window/Dialog.h"
#include "ui/controls/HoverButton.h"
#include "ui/controls/PaintedStatic.h"

namespace ui {

enum class BalloonKind { EvenRow = 3, OddRow = 4 };

class CHalvix2_ToolTipDlg : public platform::Dialog {
public:
    explicit CHalvix2_ToolTipDlg(BalloonKind kind);

    void SetText(std::wstring text) { m_text = std::move(text); }
    // The list's rectangle on the screen.
    void SetOwnerRect(const RECT& rect) { m_ownerRect = rect; }
    void SetBalloonKind(BalloonKind kind) { m_kind = kind; }
    void SetResultCode(int code) { m_resultCode = code; }
    // The list's top row.
    void SetScrollOffset(int row) { m_scrollOffset = row; }

    void RefreshText();
    void LoadBitmaps(bool rowSelected);
    void ArrangeControls(int row);

protected:
    void DoDataExchange() override;
    bool OnInitDialog() override;
    void OnCommand(int id) override;
    LRESULT OnMessage(const platform::Message& message) override;

private:
    void SetBalloonRegion();
    void DrawBalloon(HDC dc) const;

    platform::Button m_btnOk;
    platform::Button m_btnCancel;
    CHalvix2_Static m_staticText;
    CHalvix2_HoverButton m_btnClose;
    platform::Bitmap m_bmpBackground;
    platform::Bitmap m_bmpIcon;
    int m_scrollOffset = 0;
    BalloonKind m_kind;
    int m_resultCode = 0;
    RECT m_ownerRect{};
    std::wstring m_text;
};

}  // namespace ui
