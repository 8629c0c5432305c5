// The skin steps of the exports that show a window: what they leave in the process's skin manager, and what the search
// dialog offers a host's event sink to skin for itself.
#include <gmock/gmock.h>
#include <scoutwin.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>

#include "devicelist/Language.h"
#include "platform/Module.h"
#include "platform/ScopeExit.h"
#include "platform/Text.h"
#include "platform/window/SkinManager.h"
#include "ui/driver/Driver.h"
#include "ui/resources/ResourceIds.h"

namespace app {
namespace {

namespace fs = std::filesystem;
using platform::CXTPSkinManager;
using testing::ElementsAreArray;

constexpr unsigned kApplyEverything = 15;

// Records what it is asked, each as "name data window", the window as "dialog" or its control id, and handles nothing.
struct RecordingSink final : HostEventSink {
    BOOL __thiscall FilterDevice(HGLOBAL, HGLOBAL*) override { return TRUE; }
    void __thiscall InitWindow(HWND window) override { Record(L"InitWindow", L"", window); }
    // Returning 0 leaves the step to the dialog. Data may be null and is then recorded as empty,
    // which shows as two spaces in a row.
    int __thiscall HandleEvent(const wchar_t* name, const wchar_t* data, void* window, BOOL*) override {
        Record(name, platform::OrEmpty(data), static_cast<HWND>(window));
        return 0;
    }
    void __thiscall LayoutWindow(HWND) override {}

    void Record(std::wstring_view name, std::wstring_view data, HWND window) {
        // GetParent also gives the owner of a window, so the dialog is recognised only because the
        // tests pass no owner to the exports.
        const std::wstring where = GetParent(window) == nullptr ? L"dialog" : std::to_wstring(GetDlgCtrlID(window));
        // The dialog may run on another thread than the test, so whoever reads the list takes the
        // same lock.
        const std::lock_guard lock(mutex);
        calls.push_back(std::wstring(name) + L' ' + std::wstring(data) + L' ' + where);
    }

    std::mutex mutex;
    std::vector<std::wstring> calls;
};

// What an earlier case left must not count for the next.
void ForgetSkin() {
    // The manager is shared by the whole process. A setting that the cases check has to be reset
    // here, or a skin loaded earlier would look like one loaded by the export under test.
    CXTPSkinManager& manager = CXTPSkinManager::Instance();
    manager.SetModuleSwitch(false);
    manager.SetApplyOptions(0);
    manager.SetEnabled(false);
    manager.LoadStyle(L"", L"");
}

// The host program is here the test program itself, so the style file is expected beside it.
fs::path HostFolder() {
    return platform::ModulePath(nullptr).parent_path();
}

// Runs an export that shows the search dialog, and gives the manager's settings while the dialog is shown.
CXTPSkinManager::Settings WhileShown(const std::function<int()>& call) {
    // The export does not return while its dialog is open, so it runs through ModalRun while this
    // thread goes on.
    driver::ModalRun run(call);
    const HWND dialog = driver::WaitForDialog(IDC_DEVICE_LIST);
    // The settings have to be read before the dialog is told to close, since the export undoes
    // some of them on its way out. Waiting for the result then makes sure that the undoing is over
    // before the caller looks again.
    const CXTPSkinManager::Settings shown = CXTPSkinManager::Instance().CurrentSettings();
    PostMessageW(dialog, WM_CLOSE, 0, 0);
    run.Result();
    return shown;
}

std::wstring DialogOptions(const std::wstring& mode) {
    return L"<option>" + mode + L"<appname>Skin</appname></option>";
}

TEST(Skin, EachExportLoadsTheSkinThatItAsksForOnlyWhileItRuns) {
    RecordingSink sink;
    struct Case {
        const char* name;
        std::function<int()> call;
        const wchar_t* iniName;  // Null when no skin is to be loaded
        bool showsDialog = true;
    };
    // The options are copied into the returned function, because it is called long after this one
    // has returned.
    const auto lCode = [](std::wstring options) {
        return [options] {
            HGLOBAL list = nullptr;
            int result = 0;
            const int code = GetDeviceList_LCode(nullptr, "EN", options.c_str(), &result, &list, nullptr);
            GlobalFree(list);
            return code;
        };
    };
    // The language is a global and is set when the case runs, not when the table is built. The
    // missing arguments make the export return without a window, but only after its skin step.
    const auto properties = [](HostEventSink* host, LANGID language) {
        return [host, language] {
            devicelist::g_uiLangId = language;
            return ShowPropertiesUI(nullptr, nullptr, host);
        };
    };
    // For the LCode export, mode 1 or a named style asks for the skin, with the tag in any of
    // three spellings. GetDeviceList3 loads it even in mode 2, and GetDeviceList2 does not even in
    // mode 1. The properties export loads it unless it is given a sink, and Korean has its own ini
    // file.
    const Case cases[] = {
        {"dialog mode 1", lCode(DialogOptions(L"<dialogmode>1</dialogmode>")), L"NARV.ini"},
        {"DIALOGMODE 1", lCode(DialogOptions(L"<DIALOGMODE>1</DIALOGMODE>")), L"NARV.ini"},
        {"DialogMode 1", lCode(DialogOptions(L"<DialogMode>1</DialogMode>")), L"NARV.ini"},
        {"the style named", lCode(DialogOptions(L"<dialogmode>2</dialogmode><CodeJock>Narv.CJStyles</CodeJock>")),
         L"NARV.ini"},
        {"dialog mode 2", lCode(DialogOptions(L"<dialogmode>2</dialogmode>")), nullptr},
        {"GetDeviceList3",
         [] {
             const std::wstring options = DialogOptions(L"<dialogmode>2</dialogmode>");
             wchar_t buffer[4096] = {};
             int result = 0;
             return GetDeviceList3(nullptr, nullptr, 1033, nullptr, options.c_str(), &result, buffer,
                                   std::ssize(buffer), nullptr);
         },
         L"NARV.ini"},
        {"GetDeviceList2",
         [] {
             const std::wstring options = DialogOptions(L"<dialogmode>1</dialogmode>");
             HGLOBAL list = nullptr;
             int result = 0;
             const int code = GetDeviceList2(nullptr, 1033, options.c_str(), &result, &list, nullptr);
             GlobalFree(list);
             return code;
         },
         nullptr},
        {"properties", properties(nullptr, 1033), L"NARV_PopupDlg.ini", false},
        {"properties in Korean", properties(nullptr, devicelist::kKorean), L"NARV_PopupDlg_KR.ini", false},
        {"properties with a sink", properties(&sink, 1033), nullptr, false},
    };
    // The cases overwrite the global language; the old value is taken now and put back however the
    // test ends.
    const platform::ScopeExit restoreLanguage(
        [language = devicelist::g_uiLangId.load()] { devicelist::g_uiLangId = language; });
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        ForgetSkin();
        if (each.showsDialog) {
            const CXTPSkinManager::Settings shown = WhileShown(each.call);
            EXPECT_EQ(shown.skinNewWindows, each.iniName != nullptr);
            EXPECT_EQ(shown.skinNewThreads, each.iniName != nullptr);
        } else {
            EXPECT_EQ(each.call(), SCOUTWIN_MISSING_ARGUMENT);
        }
        const CXTPSkinManager::Settings after = CXTPSkinManager::Instance().CurrentSettings();
        // The two flags for new windows and threads must be off once the export has returned, or
        // the host's own later windows would be skinned. The style itself stays loaded.
        EXPECT_FALSE(after.skinNewWindows);
        EXPECT_FALSE(after.skinNewThreads);
        // Without a skin step the manager is still as ForgetSkin left it.
        if (each.iniName == nullptr) {
            EXPECT_FALSE(after.moduleSwitch);
            EXPECT_EQ(after.iniName, L"");
            EXPECT_EQ(after.styleFile, L"");
        } else {
            EXPECT_TRUE(after.moduleSwitch);
            EXPECT_EQ(after.applyOptions, kApplyEverything);
            EXPECT_EQ(after.iniName, each.iniName);
            EXPECT_EQ(fs::path(after.styleFile), HostFolder() / L"NARV.cjstyles");
        }
    }
    // The properties export was given this sink, but with its arguments missing it returns without
    // asking it anything.
    EXPECT_THAT(sink.calls, testing::IsEmpty());
}

TEST(Skin, TheStyleFileIsTheHostProgramsOwnOrElseItsOtherOne) {
    const fs::path usual = HostFolder() / L"NARV.cjstyles";
    const fs::path other = HostFolder() / L"RavEreNARV.cjstyles";
    // The files lie beside the test program and would change which style other tests get, so they
    // are removed however this test ends.
    const platform::ScopeExit removeFiles([&] {
        std::error_code ignored;
        fs::remove(usual, ignored);
        fs::remove(other, ignored);
    });
    struct Case {
        bool hasUsual;
        bool hasOther;
        fs::path chosen;
    };
    // The usual file wins whenever it exists, and the other one is taken only in its absence. With
    // neither there, the usual path is still the one handed to the manager.
    for (const Case& each :
         {Case{false, false, usual}, Case{false, true, other}, Case{true, true, usual}, Case{true, false, usual}}) {
        SCOPED_TRACE(testing::Message() << each.hasUsual << each.hasOther);
        for (const auto& [file, wanted] : {std::pair(usual, each.hasUsual), std::pair(other, each.hasOther)}) {
            std::error_code ignored;
            // Removing first clears what the case before left; the error code keeps a failure from
            // throwing.
            fs::remove(file, ignored);
            if (wanted) {
                // The stream is a temporary and closes at the end of the statement, so the file is
                // complete before the export looks for it.
                std::ofstream(file) << "style";
            }
        }
        ForgetSkin();
        // This export reaches its skin step without showing a window, so no dialog has to be
        // waited for.
        EXPECT_EQ(ShowPropertiesUI(nullptr, nullptr, nullptr), SCOUTWIN_MISSING_ARGUMENT);
        EXPECT_EQ(fs::path(CXTPSkinManager::Instance().CurrentSettings().styleFile), each.chosen);
    }
}

// The sink may skin the dialog and then each of its windows; what it does not do, the dialog does.
TEST(Skin, TheSearchDialogOffersTheSinkItsWindowsInOrder) {
    for (const LANGID language : {LANGID{1033}, devicelist::kKorean}) {
        SCOPED_TRACE(language);
        const std::wstring ini = language == devicelist::kKorean ? L"NARV_KR.ini" : L"NARV.ini";
        RecordingSink sink;
        const std::wstring options = DialogOptions(L"<dialogmode>2</dialogmode>");
        // Only the sink's record matters here, so the settings that come back are ignored. The
        // sink outlives the call, as WhileShown waits for the export to end.
        WhileShown([&] {
            HGLOBAL list = nullptr;
            int result = 0;
            const int code = GetDeviceList2(nullptr, language, options.c_str(), &result, &list, &sink);
            GlobalFree(list);
            return code;
        });
        // The dialog and the device list are offered with the name of the ini file. The controls
        // after them come with empty data, hence the two spaces in their lines.
        std::vector<std::wstring> expected = {L"InitWindow  dialog", L"LoadNARVSchema.Event " + ini + L" dialog",
                                              L"LoadNARVSchema.Event " + ini + L" " + std::to_wstring(IDC_DEVICE_LIST)};
        for (const int id :
             {IDC_OPTION, IDC_ADD, IDC_CANCEL, IDC_SEARCH_BY_ADDRESS, IDC_SEARCH_BY_RANGE, IDC_SEARCH_NOW,
              IDC_SEL_DELETE, IDC_SEL_OK, IDC_SEL_ADD, IDC_SEL_REFRESH, IDC_PROPERTIES}) {
            expected.push_back(L"LoadNARVSchema.Event  " + std::to_wstring(id));
        }
        const std::lock_guard lock(sink.mutex);
        // The sink may be called again later, so only the beginning is compared. The size must be
        // checked first and stop the test, because the range below would otherwise run past the
        // end.
        ASSERT_GE(sink.calls.size(), expected.size());
        EXPECT_THAT(std::vector(sink.calls.begin(), sink.calls.begin() + std::ssize(expected)),
                    ElementsAreArray(expected));
    }
}

}  // namespace
}  // namespace app
