#include <gmock/gmock.h>

#include "devicelist/Language.h"
#include "lab/Lab.h"
#include "platform/Files.h"
#include "platform/Module.h"
#include "platform/RegKey.h"
#include "platform/ScopeExit.h"
#include "platform/window/Drawing.h"
#include "platform/window/Geometry.h"
#include "ui/dialogs/LoginDialog.h"
#include "ui/dialogs/MessagePopup.h"
#include "ui/dialogs/OptionDialog.h"
#include "ui/dialogs/PropertiesDialog.h"
#include "ui/dialogs/RecordingSink.h"
#include "ui/driver/Driver.h"
#include "ui/resources/ResourceIds.h"

namespace ui::test {
namespace {

using driver::Click;
using driver::ModalRun;
using driver::Press;
using driver::TextOf;
using driver::Type;
using driver::WaitForDialog;
using testing::ElementsAre;
using testing::FieldsAre;

DialogContext English(HostEventSink* sink = nullptr) {
    return {sink, platform::ThisModule(), devicelist::kEnglish};
}

void ClickCloseBox(HWND dialog) {
    RECT client{};
    GetClientRect(dialog, &client);
    Click(dialog, POINT{client.right - 10, -10});
}

auto IsAt(const RECT& rect) {
    return FieldsAre(rect.left, rect.top, rect.right, rect.bottom);
}

auto FrameEvents(const std::wstring& iniName, int okId, int cancelId) {
    return ElementsAre(L"init dialog", L"LoadNARVSchema.Event(" + iniName + L") dialog",
                       L"LoadNARVSchema.Event() " + std::to_wstring(okId),
                       L"LoadNARVSchema.Event() " + std::to_wstring(cancelId), L"layout dialog");
}

TEST(MessagePopup, AnswersByMouseAndKeyboard) {
    struct Case {
        const char* what;
        PopupKind kind;
        std::function<void(HWND)> act;
        int answer;
    };
    const Case cases[] = {
        {"Yes", PopupKind::Question, [](HWND popup) { Click(popup, IDC_POPUP_OK); }, IDOK},
        {"No", PopupKind::Question, [](HWND popup) { Click(popup, IDC_POPUP_CANCEL); }, IDCANCEL},
        {"Enter", PopupKind::Question, [](HWND) { Press({VK_RETURN}); }, IDOK},
        {"Tab, Enter", PopupKind::Question, [](HWND) { Type(L"\t\r"); }, IDCANCEL},
        {"Tab, Tab, Space", PopupKind::Question, [](HWND) { Type(L"\t\t "); }, IDOK},
        {"close box", PopupKind::Question, ClickCloseBox, IDCANCEL},
        {"Enter on a warning", PopupKind::Warning, [](HWND) { Press({VK_RETURN}); }, IDOK},
        {"Esc", PopupKind::Information, [](HWND) { Press({VK_ESCAPE}); }, IDCANCEL},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.what);
        ModalRun run([&] { return CDlgMessagePopup(English(), L"Sure?", L"Caption", each.kind).DoModal(); });
        const HWND popup = WaitForDialog(IDC_POPUP_MESSAGE);
        const bool isQuestion = each.kind == PopupKind::Question;
        EXPECT_EQ(TextOf(popup) + TextOf(popup, IDC_POPUP_MESSAGE), L"CaptionSure?");
        EXPECT_EQ(TextOf(popup, IDC_POPUP_OK), isQuestion ? L"Yes" : L"OK");
        EXPECT_EQ(IsWindowVisible(driver::Control(popup, IDC_POPUP_CANCEL)), isQuestion);
        EXPECT_EQ(IsWindowVisible(driver::Control(popup, IDC_POPUP_ICON)), each.kind == PopupKind::Warning);
        each.act(popup);
        EXPECT_EQ(run.Result(), each.answer);
    }
}

TEST(MessagePopup, TellsTheHostInOrderAndStaysCentred) {
    const platform::ScopeExit restore([] { devicelist::g_uiLangId = 0; });
    for (const bool korean : {false, true}) {
        devicelist::g_uiLangId = korean ? devicelist::kKorean : devicelist::kEnglish;
        RecordingSink sink;
        sink.handlesEvents = korean;
        sink.onLayout = [](HWND window) { MoveWindow(window, 3, 4, 100, 100, TRUE); };
        ModalRun run([&] { return CDlgMessagePopup(English(&sink), L"", L"", PopupKind::Question).DoModal(); });
        const HWND popup = WaitForDialog(IDC_POPUP_MESSAGE);
        EXPECT_THAT(driver::ScreenRectOf(popup), IsAt(platform::CenteredOnDesktop({500, 220})));
        EXPECT_EQ(TextOf(popup, IDC_POPUP_CANCEL), L"No");
        Press({VK_RETURN});
        run.Result();
        EXPECT_THAT(sink.calls, FrameEvents(korean ? L"NARV_PopupDlg_KR.ini" : L"NARV_PopupDlg.ini", 9018, 9019));
    }
}

TEST(MessagePopup, ShortensALongQuotedName) {
    const std::tuple<const wchar_t*, LANGID, const wchar_t*> cases[] = {
        {LR"(The "ABCDEFGHIJKLMNOPQRSTUVWXYZ" one)", 1033, LR"(The "ABCDEFGHIJKLMNOPQRSTU... " one)"},
        {LR"("ABCDEFGHIJKLMNOPQRSTUVWXYZ")", 1034, LR"("ABCDEFGHIJKLMNOPQRS... ")"},
        {LR"("ABCDEFGHIJKLMNOPQRSTUV" "ABCDEFGHIJKLMNOPQRSTUV")", 1033,
         LR"("ABCDEFGHIJKLMNOPQRSTU... " "ABCDEFGHIJKLMNOPQRSTU... ")"},
        {LR"("ABCDEFGHIJKLMNOPQRSTU")", 1033, nullptr},
        {LR"(One "ABCDEFGHIJKLMNOPQRSTUVWXYZ)", 1033, nullptr},
        {L"No quote in a message that is long enough", 1033, nullptr},
    };
    for (const auto& [message, language, shortened] : cases) {
        EXPECT_EQ(ShortenQuotedName(message, language), shortened != nullptr ? shortened : message);
    }
}

struct Login : testing::Test {
    ModalRun Open() {
        return ModalRun([this] { return CHalvix2_LoginDlg(userId, password, saveId, devicelist::kEnglish).DoModal(); });
    }

    std::wstring userId = L"stored";
    std::wstring password = L"secret";
    bool saveId = false;
};

TEST_F(Login, HandsBackWhatWasTypedAndIgnoresEnterAndShortcuts) {
    ModalRun run = Open();
    const HWND dialog = WaitForDialog(IDC_LOGIN_PASSWORD);
    Type(L" Admin\r");
    SendDlgItemMessageW(dialog, IDC_LOGIN_USER_ID, EM_SETSEL, 0, -1);
    SendDlgItemMessageW(dialog, IDC_LOGIN_USER_ID, WM_COPY, 0, 0);
    Type(L"\tp&w");
    Press({VK_CONTROL, 'V'});
    Type(L"\t \t\r");
    ASSERT_FALSE(run.HasEnded());
    Type(L" ");
    EXPECT_EQ(run.Result(), IDOK);
    EXPECT_THAT(std::tie(userId, password, saveId), FieldsAre(L" Admin", L"p&w", true));
}

// The lab's keyboard has no AltGr characters, so this shows that the key is passed on to be translated.
TEST_F(Login, LetsAltGrThrough) {
    CHalvix2_LoginDlg dialog(userId, password, saveId, devicelist::kEnglish);
    const auto swallows = [&dialog](const driver::Keys& held) {
        std::array<BYTE, 256> keys{};
        for (const int key : held) {
            keys.at(key) = 0x80;
        }
        SetKeyboardState(keys.data());
        MSG message{.message = WM_KEYDOWN, .wParam = 'Q'};
        return dialog.PreTranslateMessage(message);
    };
    EXPECT_TRUE(swallows({VK_CONTROL}));
    EXPECT_TRUE(swallows({VK_F1}));
    EXPECT_FALSE(swallows({VK_CONTROL, VK_MENU}));
    EXPECT_FALSE(swallows({}));
}

TEST_F(Login, StartsFilledOnlyWithASavedIdAndCancelChangesNothing) {
    for (const bool byKey : {true, false}) {
        ModalRun run = Open();
        const HWND dialog = WaitForDialog(IDC_LOGIN_PASSWORD);
        EXPECT_EQ(TextOf(dialog, IDC_LOGIN_USER_ID), L"");
        Type(L"other");
        byKey ? Press({VK_ESCAPE}) : Click(dialog, IDC_LOGIN_CANCEL);
        EXPECT_EQ(run.Result(), IDCANCEL);
    }

    saveId = true;
    ModalRun run = Open();
    const HWND dialog = WaitForDialog(IDC_LOGIN_PASSWORD);
    Click(dialog, IDC_LOGIN_SAVE_ID);
    Click(dialog, IDC_LOGIN_OK);
    EXPECT_EQ(run.Result(), IDOK);
    EXPECT_THAT(std::tie(userId, password, saveId), FieldsAre(L"stored", L"secret", false));
}

struct Options : testing::Test {
    ~Options() override { RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Acme"); }

    ModalRun Open() {
        return ModalRun([this] { return CHalvix2_OptionDlg(English(&sink), L"Acme", L"App", L"AppKey").DoModal(); });
    }

    static std::wstring Stored(const std::wstring& subkey, const std::wstring& name) {
        const auto key = platform::RegKey::Open(HKEY_CURRENT_USER, L"Software\\Acme\\" + subkey);
        return (key ? key->ReadText(name) : std::nullopt).value_or(L"(none)");
    }

    static auto StoredSettings() {
        return std::tuple(Stored(L"SNMPCommunityName", L""), Stored(L"SNMPCommunityName", L"AppKey"),
                          Stored(L"NARV\\App", L"OptionValue"));
    }

    static bool IsTracking(HWND dialog) { return IsDlgButtonChecked(dialog, IDC_OPTIONS_TRACK_ADDRESS) == BST_CHECKED; }

    RecordingSink sink;
};

TEST_F(Options, OkStoresBothSettingsAndTheNextDialogShowsThem) {
    ModalRun first = Open();
    HWND dialog = WaitForDialog(IDC_OPTIONS_NOTE);
    EXPECT_EQ(TextOf(dialog, IDC_OPTIONS_COMMUNITY), L"public");
    EXPECT_TRUE(IsTracking(dialog));
    Type(L"Fourteen-chars+more");
    Click(dialog, IDC_OPTIONS_TRACK_ADDRESS);
    Click(dialog, IDC_OPTIONS_OK);
    EXPECT_EQ(first.Result(), IDOK);
    EXPECT_THAT(StoredSettings(), FieldsAre(L"Fourteen-chars", L"Fourteen-chars", L"0"));
    EXPECT_THAT(sink.calls, FrameEvents(L"NARV_PopupDlg.ini", 9010, 9011));

    ModalRun second = Open();
    dialog = WaitForDialog(IDC_OPTIONS_NOTE);
    EXPECT_EQ(TextOf(dialog, IDC_OPTIONS_COMMUNITY), L"Fourteen-chars");
    EXPECT_FALSE(IsTracking(dialog));
    Type(L"\b\t\t\t \r");
    EXPECT_EQ(second.Result(), IDOK);
    EXPECT_THAT(StoredSettings(), FieldsAre(L"public", L"public", L"1"));
}

TEST_F(Options, AnyNonZeroValueIsTickedAndCancelWritesNothing) {
    ASSERT_EQ(
        platform::RegKey::Create(HKEY_CURRENT_USER, L"Software\\Acme\\NARV\\App")->WriteText(L"OptionValue", L"2"),
        ERROR_SUCCESS);
    const std::function<void(HWND)> waysOut[] = {[](HWND dialog) { Click(dialog, IDC_OPTIONS_CANCEL); },
                                                 [](HWND) { Press({VK_ESCAPE}); }, ClickCloseBox};
    for (const auto& leave : waysOut) {
        ModalRun run = Open();
        const HWND dialog = WaitForDialog(IDC_OPTIONS_NOTE);
        EXPECT_TRUE(IsTracking(dialog));
        Type(L"x");
        leave(dialog);
        EXPECT_EQ(run.Result(), IDCANCEL);
        EXPECT_THAT(StoredSettings(), FieldsAre(L"(none)", L"(none)", L"2"));
    }
}

TEST_F(Options, AFailedWriteIsShownAndTheDialogStaysOpen) {
    // No lasting key can be made below a volatile one.
    for (const wchar_t* const blocked : {L"Software\\Acme", L"Software\\Acme\\NARV"}) {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, blocked, 0, nullptr, REG_OPTION_VOLATILE, KEY_READ, nullptr, &key,
                                  nullptr),
                  ERROR_SUCCESS);
        RegCloseKey(key);
        ModalRun run = Open();
        const HWND dialog = WaitForDialog(IDC_OPTIONS_NOTE);
        Press({VK_RETURN});
        // The system's message, without the line end that it comes with.
        EXPECT_THAT(TextOf(WaitForDialog(IDC_POPUP_MESSAGE), IDC_POPUP_MESSAGE),
                    testing::AllOf(testing::HasSubstr(L"volatile"), testing::Not(testing::EndsWith(L"\n"))));
        EXPECT_FALSE(IsWindowEnabled(dialog));
        Press({VK_RETURN});

        RegDeleteTreeW(HKEY_CURRENT_USER, blocked);
        Click(WaitForDialog(IDC_OPTIONS_NOTE), IDC_OPTIONS_OK);
        EXPECT_EQ(run.Result(), IDOK);
        EXPECT_THAT(StoredSettings(), FieldsAre(L"public", L"public", L"1"));
        RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Acme\\NARV");
    }
}

TEST_F(Options, MakesUpForClientHeightThatTheHostsLayoutTakes) {
    sink.onLayout = [](HWND window) { MoveWindow(window, 0, 0, 444, 498, TRUE); };
    const ModalRun run = Open();
    RECT expected = platform::CenteredOnDesktop({444, 518});
    expected.bottom = expected.top + 558;
    EXPECT_THAT(driver::ScreenRectOf(WaitForDialog(IDC_OPTIONS_NOTE)), IsAt(expected));
}

struct Properties : testing::Test, PropertiesOwner {
    Properties() {
        for (const wchar_t* const address : {L"fe80::a", L"FE80::A", L"fe80::a"}) {
            listed.emplace_back().ipaddress = address;
        }
        properties.address = L"fe80::a";
        properties.modelName = L"X7";
        properties.device.location = L"Hall";
    }

    // The parent has no window, as when the dialog is shown on its own.
    ModalRun Open() {
        return ModalRun([this] {
            const platform::Dialog engine;
            DialogContext context = English(&sink);
            context.parent = &engine;
            return CDlgPropertiesFeature(context, properties, *this).DoModal();
        });
    }

    static std::wstring Describe(const search::PrinterList& devices) {
        std::wstring text;
        for (const search::PrinterInfo& device : devices) {
            text += L"[" + device.userlocation + L"," + device.comment + L"," + device.column4 + L"]";
        }
        return text;
    }

    search::PrinterList& ListBuffer() override { return listed; }
    void UpdateSavedPrinterInfoFromList() override { writes.push_back(L"update " + Describe(listed)); }
    void WriteDeviceListXml(const search::PrinterList& devices, bool save) override {
        writes.push_back((save ? L"save " : L"return ") + Describe(devices));
    }

    RecordingSink sink;
    DeviceProperties properties;
    search::PrinterList listed;
    std::vector<std::wstring> writes;
};

TEST_F(Properties, OkEditsTheListedRecordsOfThatAddress) {
    ModalRun run = Open();
    const HWND dialog = WaitForDialog(IDC_PROPERTIES_PICTURE);
    EXPECT_EQ(TextOf(dialog, IDC_PROPERTIES_MODEL), L"Device Name: \nX7\nAddress: \nfe80::a");
    Press({VK_END});
    // Releasing Alt does not open the window's menu.
    Press({VK_MENU});
    Type(L" 2\tNew\r");
    EXPECT_EQ(run.Result(), IDOK);
    EXPECT_THAT(writes, ElementsAre(L"update [Hall 2,New,Hall 2][,,][Hall 2,New,Hall 2]"));
    EXPECT_THAT(sink.calls, FrameEvents(L"NARV_PopupDlg.ini", 9031, 9032));
}

TEST_F(Properties, OkSavesTheGivenListAndReturnsTheEditedDevice) {
    properties.devices = listed;
    properties.saveDeviceList = true;
    properties.returnEditedDevice = true;
    properties.location = L"Lab";
    properties.comment = L"Old";
    for (const wchar_t* const address : {L"fe80::a", L"unknown"}) {
        properties.address = address;
        ModalRun run = Open();
        Click(WaitForDialog(IDC_PROPERTIES_PICTURE), IDC_PROPERTIES_OK);
        EXPECT_EQ(run.Result(), IDOK);
    }
    EXPECT_THAT(writes, ElementsAre(L"save [Lab,Old,][,,][Lab,Old,]", L"return [Lab,Old,]", L"return "));
    EXPECT_EQ(Describe(listed), L"[,,][,,][,,]");
}

TEST_F(Properties, TextsAreLimitedAndCancelWritesNothing) {
    properties.location = std::wstring(254, L'x');
    ModalRun run = Open();
    const HWND dialog = WaitForDialog(IDC_PROPERTIES_PICTURE);
    Type(L"abc");
    EXPECT_EQ(TextOf(dialog, IDC_PROPERTIES_LOCATION).size(), 255U);
    Click(dialog, IDC_PROPERTIES_CANCEL);
    EXPECT_EQ(run.Result(), IDCANCEL);
    EXPECT_THAT(writes, testing::IsEmpty());
    EXPECT_EQ(Describe(listed), L"[,,][,,][,,]");
}

TEST_F(Properties, ShowsThePictureFileOrTheBuiltInOneOrNothing) {
    const std::filesystem::path folder = lab::NewFolder();
    lab::Output({"convert", "-size", "40x40", "xc:red", lab::UnixPath(folder) + "/red.gif"});
    ASSERT_EQ(platform::ReplaceWholeFile(folder / "corrupt.gif", platform::Bytes{'G', 'I', 'F', '8', '9', 'a', 9}), 0U);
    // More than a device may send of its picture, which would otherwise be held whole.
    platform::Bytes large = platform::ReadWholeFile(folder / "red.gif", size_t{1} << 20).bytes;
    large.resize((size_t{8} << 20) + 2);
    ASSERT_EQ(platform::ReplaceWholeFile(folder / "large.gif", large), 0U);
    const std::tuple<const char*, bool, COLORREF> cases[] = {{"red.gif", false, RGB(255, 0, 0)},
                                                             {"red.gif", true, RGB(66, 76, 90)},
                                                             {"corrupt.gif", false, platform::kWhite},
                                                             {"missing.gif", false, platform::kWhite},
                                                             {"large.gif", false, platform::kWhite}};
    for (const auto& [file, useDefault, color] : cases) {
        properties.imagePath = (folder / file).wstring();
        properties.useDefaultPicture = useDefault;
        const ModalRun run = Open();
        const HWND picture = driver::Control(WaitForDialog(IDC_PROPERTIES_PICTURE), IDC_PROPERTIES_PICTURE);
        EXPECT_EQ(driver::PixelAt(picture, {90, 53}), color) << file;
    }
}

}  // namespace
}  // namespace ui::test
