// An edit box with grey text, which it can paint by itself in bold, and which can be limited to numbers or locked.
#pragma once

#include "platform/window/Controls.h"

namespace ui {

class CHalvix2_MyEdit : public platform::Edit {
public:
    CHalvix2_MyEdit();

    // Call before the first paint.
    void SetSelfPaint(bool selfPaint) { m_selfPaint = selfPaint; }
    void SetEditable(bool editable) { m_editable = editable; }
    // Only digits, the full stop and backspace.
    void SetNumericOnly(bool numericOnly) { m_numericOnly = numericOnly; }

    bool PreTranslateMessage(MSG& message) override;

protected:
    LRESULT OnMessage(const platform::Message& message) override;
    std::optional<LRESULT> OnChildNotify(const platform::Message& message) override;

private:
    void OnPaint();
    std::wstring ShownText() const;

    platform::Font m_fontBold;
    bool m_selfPaint = false;
    bool m_fontApplied = false;
    bool m_editable = true;
    bool m_numericOnly = false;
};

}  // namespace ui
