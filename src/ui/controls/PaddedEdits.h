// Input boxes whose text sits lower than a plain one's, so that it is centred in a tall box.
#pragma once

#include <vector>

#include "platform/window/Controls.h"

namespace ui {

// Without a border.
class CVEdit : public platform::Edit {
protected:
    void PreSubclassWindow() override;
    LRESULT OnMessage(const platform::Message& message) override;
    std::optional<LRESULT> OnChildNotify(const platform::Message& message) override;
};

// With a thin grey frame.
class CVEditOption : public CVEdit {
protected:
    LRESULT OnMessage(const platform::Message& message) override;
};

// An IPv4 address box without a border and without the clipboard's keys, which its owner can make read-only.
class CMyIPAddressCtrl : public platform::IpAddressBox {
public:
    // The flag is read at every key, so it must outlive the window.
    explicit CMyIPAddressCtrl(const bool* editable) : m_pEditable(editable) {}

    bool PreTranslateMessage(MSG& message) override;

protected:
    void PreSubclassWindow() override;
    LRESULT OnMessage(const platform::Message& message) override;

private:
    RECT FieldRect(int position) const;
    void ArrangeFields();
    void OnPaint();

    const bool* m_pEditable;
    // The four edit boxes inside, first octet first.
    std::vector<HWND> m_fields;
    HFONT m_font = nullptr;
};

}  // namespace ui
