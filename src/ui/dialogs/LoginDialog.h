// Asks for the user name and password of a device's administrator. It only collects them: it stores nothing and talks
// to no device.
#pragma once

#include <string>

#include "platform/window/Dialog.h"
#include "ui/controls/MyEdit.h"

namespace ui {

class CHalvix2_LoginDlg : public platform::Dialog {
public:
    // The boxes start with the two texts only when `saveId` is set. All three are written on OK, and only then.
    CHalvix2_LoginDlg(std::wstring& userId, std::wstring& password, bool& saveId, LANGID langId,
                      const platform::Window* parent = nullptr);

    bool PreTranslateMessage(MSG& message) override;

protected:
    void DoDataExchange() override;
    bool OnInitDialog() override;
    void OnCommand(int id) override;
    void OnOK() override;
    HBRUSH OnCtlColor(HDC dc, HWND control, HBRUSH brush) override;
    bool OnEraseBkgnd(HDC dc) override;

private:
    void ApplyFonts();
    void SetTexts();
    void ArrangeControls();

    std::wstring& m_userId;
    std::wstring& m_password;
    bool& m_saveId;
    LANGID m_langId;
    platform::Font m_fontText;
    platform::Font m_fontLabel;
    CHalvix2_MyEdit m_editUserId;
    CHalvix2_MyEdit m_editPassword;
    platform::Button m_checkSaveId;
    platform::Window m_staticUserId;
    platform::Window m_staticPassword;
    platform::Window m_staticMessage;
    platform::Button m_btnOk;
    platform::Button m_btnCancel;
};

}  // namespace ui
