// Lets the user set the SNMP community and switch address tracking on or off. Both are read from the registry at
// start-up and written on OK; when that fails the dialog says why and stays open.
#pragma once

#include <string>

#include "ui/controls/PaddedEdits.h"
#include "ui/dialogs/SecondaryDialog.h"

namespace ui {

class CHalvix2_OptionDlg : public SecondaryDialog {
public:
    // `optionKey` is the application's subkey, and `communityKey` the name of its community value.
    CHalvix2_OptionDlg(const DialogContext& context, std::wstring vendor, std::wstring optionKey,
                       std::wstring communityKey);

protected:
    void DoDataExchange() override;
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void CreateFonts();
    void SetTexts();
    void ArrangeControls();
    LSTATUS WriteSettings() const;

    std::wstring m_vendor;
    std::wstring m_optionKey;
    std::wstring m_communityKey;
    platform::Font m_fontOption;
    platform::Font m_fontText;
    platform::Window m_staticCommunity;
    platform::Window m_staticNote;
    CVEditOption m_editCommunity;
    platform::Window m_staticOptions;
    platform::Button m_checkOption;
};

}  // namespace ui
