// The secondary dialogs in several languages. The screenshots in build/screenshots are for people to look at.
#include <gmock/gmock.h>

#include "devicelist/Language.h"
#include "platform/Module.h"
#include "platform/ScopeExit.h"
#include "platform/window/DeviceContext.h"
#include "platform/window/Geometry.h"
#include "platform/window/ModuleResources.h"
#include "ui/controls/Appearance.h"
#include "ui/dialogs/LoginDialog.h"
#include "ui/dialogs/MessagePopup.h"
#include "ui/dialogs/OptionDialog.h"
#include "ui/dialogs/PropertiesDialog.h"
#include "ui/driver/Driver.h"
#include "ui/resources/Languages.h"

namespace ui::test {
namespace {

std::wstring Text(UINT id, LANGID language) {
    return platform::LoadLangString(platform::ThisModule(), id, language);
}

DialogContext ContextIn(LANGID language) {
    return {nullptr, platform::ThisModule(), language};
}

int ShowQuestion(LANGID language) {
    return CDlgMessagePopup(ContextIn(language), Text(IDS_CONFIRM_DELETE, language), Text(IDS_DELETE_DEVICE, language),
                            PopupKind::Question)
        .DoModal();
}

int ShowWarning(LANGID language) {
    return CDlgMessagePopup(ContextIn(language), Text(IDS_INVALID_RANGE, language), Text(IDS_ADD_DEVICE, language),
                            PopupKind::Warning)
        .DoModal();
}

int ShowLogin(LANGID language) {
    std::wstring userId = L"admin";
    std::wstring password = L"secret";
    bool saveId = true;
    return CHalvix2_LoginDlg(userId, password, saveId, language).DoModal();
}

int ShowOptions(LANGID language) {
    return CHalvix2_OptionDlg(ContextIn(language), L"Acme", L"App", L"").DoModal();
}

int ShowProperties(LANGID language) {
    struct Owner final : PropertiesOwner {
        search::PrinterList& ListBuffer() override { return records; }
        void UpdateSavedPrinterInfoFromList() override {}
        void WriteDeviceListXml(const search::PrinterList&, bool) override {}
        search::PrinterList records;
    } owner;
    const DeviceProperties properties{.modelName = L"Quorvel X7",
                                      .address = L"198.18.0.10",
                                      .location = L"Second floor",
                                      .comment = L"Colour, duplex",
                                      .useDefaultPicture = true};
    return CDlgPropertiesFeature(ContextIn(language), properties, owner).DoModal();
}

struct Sample {
    std::string name;
    int (*show)(LANGID);
    int controlId;
};

const Sample kSamples[] = {{"question", ShowQuestion, IDC_POPUP_MESSAGE},
                           {"warning", ShowWarning, IDC_POPUP_MESSAGE},
                           {"login", ShowLogin, IDC_LOGIN_PASSWORD},
                           {"options", ShowOptions, IDC_OPTIONS_NOTE},
                           {"properties", ShowProperties, IDC_PROPERTIES_PICTURE}};

TEST(Appearance, EachDialogOpensInEachScriptAndDirection) {
    const platform::ScopeExit restore([] { devicelist::g_uiLangId = 0; });
    for (const LANGID language : {1033, 1031, 1042, 1037}) {
        devicelist::g_uiLangId = language;
        for (const Sample& sample : kSamples) {
            const std::string name = sample.name + "-" + std::to_string(language);
            const driver::ModalRun run([&] { return sample.show(language); });
            const HWND dialog = driver::WaitForDialog(sample.controlId);
            const bool mirrored = (GetWindowLongW(dialog, GWL_EXSTYLE) & WS_EX_LAYOUTRTL) != 0;
            EXPECT_EQ(mirrored, language == devicelist::kHebrew && sample.show != ShowLogin) << name;
            driver::Screenshot(dialog, name);
        }
    }
}

// The layouts are fixed, so it is the translations that have to fit.
TEST(Appearance, EveryLanguageFitsItsControls) {
    struct Slot {
        std::vector<UINT> texts;
        platform::FontStyle font;
        SIZE room;
    };
    const Slot slots[] = {
        {{IDS_OK, IDS_CANCEL, IDS_YES, IDS_NO, IDS_OPTIONS, IDS_PROPERTIES}, {.height = 21}, {126, 36}},
        {{IDS_ADD, IDS_DELETE, IDS_REFRESH, IDS_OPTIONS}, {.height = 21}, {106, 36}},
        {{IDS_COMMUNITY_NOTE}, {.height = 21}, {414, 200}},
        {{IDS_TRACK_ADDRESS}, {.height = 19}, {395, 80}},
        {{IDS_INVALID_RANGE, IDS_CONFIRM_UPDATE}, {.height = 21}, {375, 90}},
        {{IDS_LOGIN_MESSAGE}, {.height = 13}, {234, 64}},
        {{IDS_USER_ID, IDS_PASSWORD}, {.height = 14, .weight = FW_BOLD}, {83, 21}},
        {{IDS_PRINTER_NOT_OPERATING, IDS_PRINTER_CHANGED}, {.height = 13, .weight = FW_BOLD}, {255, 30}},
        {{IDS_ADDED_DEVICES_NOTICE}, {.height = 19}, {760, 20}},
        // The search dialog's smaller buttons, in the delete and profile modes, and the profile choices' hints.
        {{IDS_SAVE, IDS_CANCEL, IDS_ADVANCE, IDS_CLOSE, IDS_LOGIN, IDS_DELETE}, {.height = 21}, {78, 27}},
        {{IDS_INIT_PROFILE_HINT, IDS_UPDATE_PROFILE_HINT}, {.height = 19}, {314, 40}},

    };
    const platform::ScopeExit restore([] { devicelist::g_uiLangId = 0; });
    const auto dc = platform::WindowDC::OfClientArea(nullptr);
    for (const LANGID language : kLanguages) {
        devicelist::g_uiLangId = language;
        for (const Slot& slot : slots) {
            const platform::Font font = MakeUiFont(slot.font);
            const platform::ScopedSelection selection(dc, font.get());
            for (const UINT id : slot.texts) {
                RECT needed{0, 0, slot.room.cx, 0};
                DrawTextW(dc, Text(id, language).c_str(), -1, &needed, DT_CALCRECT | DT_WORDBREAK);
                EXPECT_TRUE(needed.right <= slot.room.cx && needed.bottom <= slot.room.cy)
                    << "text " << id << " in " << language << " needs " << needed.right << " x " << needed.bottom;
            }
        }
    }
}

TEST(Appearance, OpeningAndClosingLeaksNoGuiObjects) {
    constexpr int kRounds = 6;
    std::vector<int> counts;
    driver::ModalRun run([&counts] {
        for (int round = 0; round < kRounds; ++round) {
            for (const Sample& sample : kSamples) {
                sample.show(devicelist::kEnglish);
            }
            counts.push_back(driver::CountGuiObjects());
        }
        const platform::Font font = MakeUiFont({});
        platform::Dialog window(IDD_BALLOON);
        window.Create(nullptr);
        return driver::CountGuiObjects();
    });
    for (int round = 0; round < kRounds; ++round) {
        for (const Sample& sample : kSamples) {
            driver::WaitForDialog(sample.controlId);
            driver::Press({VK_ESCAPE});
        }
    }
    const int withMoreObjects = run.Result();
    // The first round fills the system's caches.
    EXPECT_LE(counts.back(), counts[1]) << testing::PrintToString(counts);
    EXPECT_GE(withMoreObjects, counts.back() + 6) << "the count does not see a font and five windows";
}

}  // namespace
}  // namespace ui::test
