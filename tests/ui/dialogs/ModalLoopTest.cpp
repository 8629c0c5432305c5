#include <gmock/gmock.h>

#include <stdexcept>

#include "platform/window/Dialog.h"
#include "platform/window/Geometry.h"
#include "ui/dialogs/WindowSkin.h"
#include "ui/driver/Driver.h"
#include "ui/resources/ResourceIds.h"

namespace ui::test {
namespace {

using platform::Dialog;

// Runs one step at start-up, and another for every command but OK and Cancel.
class ScriptedDialog : public Dialog {
public:
    using Step = std::function<void(Dialog&)>;

    explicit ScriptedDialog(Step startUp, Step command = {})
        : Dialog(IDD_POPUP), m_startUp(std::move(startUp)), m_command(std::move(command)) {}

private:
    bool OnInitDialog() override {
        m_startUp(*this);
        return true;
    }
    void OnCommand(int id) override { id > IDCANCEL ? m_command(*this) : Dialog::OnCommand(id); }

    Step m_startUp;
    Step m_command;
};

void Throw(Dialog&) {
    throw std::runtime_error("a fault");
}

TEST(ModalLoop, EndsForEveryReasonAndLeavesNoWindow) {
    const std::pair<ScriptedDialog::Step, int> cases[] = {
        {[](Dialog& dialog) { dialog.EndDialog(7); }, 7},
        {[](Dialog& dialog) { dialog.Post(WM_CLOSE); }, IDCANCEL},
        {Throw, Dialog::kFailed},
        {[](Dialog& dialog) {
             // The first handler throws, and the loop goes on.
             dialog.Post(WM_COMMAND, IDC_POPUP_OK);
             dialog.Post(WM_COMMAND, IDOK);
         },
         IDOK},
    };
    for (const auto& [startUp, result] : cases) {
        ScriptedDialog dialog(startUp, Throw);
        EXPECT_EQ(dialog.DoModal(), result);
        EXPECT_EQ(dialog.Handle(), nullptr);
    }
    EXPECT_EQ(Dialog(4711).DoModal(), Dialog::kFailed);
}

TEST(ModalLoop, PassesTheRequestToQuitOnToTheHost) {
    EXPECT_EQ(ScriptedDialog([](Dialog&) { PostQuitMessage(5); }).DoModal(), IDCANCEL);
    MSG message{};
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    }
    EXPECT_EQ(message.wParam, 5U);
}

TEST(ModalLoop, WithoutAParentItDisablesTheActiveWindowMeanwhile) {
    const auto openInner = [](Dialog&) { Dialog(IDD_LOGIN).DoModal(); };
    const driver::ModalRun run([&] { return ScriptedDialog([](Dialog&) {}, openInner).DoModal(); });
    const HWND outer = driver::WaitForDialog(IDC_POPUP_OK);
    driver::Click(outer, IDC_POPUP_OK);
    EXPECT_EQ(GetWindow(driver::WaitForDialog(IDC_LOGIN_PASSWORD), GW_OWNER), outer);
    EXPECT_FALSE(IsWindowEnabled(outer));
    driver::Press({VK_ESCAPE});
    driver::Settle(outer);
    EXPECT_TRUE(IsWindowEnabled(outer));
    EXPECT_EQ(GetForegroundWindow(), outer);
}

TEST(DropShadow, FollowsItsWindow) {
    platform::CWndShadow shadow;
    Dialog dialog(IDD_POPUP);
    ASSERT_TRUE(dialog.Create(nullptr));
    CreateDropShadow(shadow, dialog.Handle());
    const HWND shadowWindow = FindWindowW(L"Static", nullptr);
    ASSERT_EQ(GetWindow(shadowWindow, GW_OWNER), dialog.Handle());
    EXPECT_FALSE(IsWindowVisible(shadowWindow));

    dialog.Show();
    dialog.Move(platform::Bounds(50, 60, 300, 200));
    EXPECT_TRUE(IsWindowVisible(shadowWindow));
    EXPECT_THAT(driver::ScreenRectOf(shadowWindow), testing::FieldsAre(45, 55, 355, 265));
    dialog.Hide();
    EXPECT_FALSE(IsWindowVisible(shadowWindow));
}

}  // namespace
}  // namespace ui::test
