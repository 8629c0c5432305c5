// What the tests of the search dialog share: a host that opens it through the release DLL on a thread of its own, an
// event sink that answers like a user, and the user, who works the dialog by mouse and keys and reads what it shows.
#pragma once

#include <gtest/gtest.h>
#include <scoutwin.h>

#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "e2e/support/Block.h"
#include "e2e/support/Profile.h"
#include "lab/Lab.h"
#include "platform/Text.h"
#include "ui/driver/Driver.h"
#include "ui/resources/ResourceIds.h"

namespace dialog {

// Answers the events that it is given answers for, and lets the library show its own message for the others.
struct AnsweringSink final : HostEventSink {
    BOOL __thiscall FilterDevice(HGLOBAL, HGLOBAL*) override { return TRUE; }
    void __thiscall InitWindow(HWND) override {}
    int __thiscall HandleEvent(const wchar_t* name, const wchar_t*, void*, BOOL* handled) override;
    void __thiscall LayoutWindow(HWND) override {}

    // Those that a user could see, without the skinning.
    std::vector<std::wstring> Events();

    std::map<std::wstring, int> answers;
    std::mutex mutex;
    std::vector<std::wstring> events;
};

// What the host hands the dialog besides its options. A host with a filter callback calls GetDeviceList, any other
// GetDeviceList2 with its sink, if it has one.
struct Host {
    LANGID language = 1033;
    DeviceFilterCallback filter = nullptr;
    HostEventSink* sink = nullptr;
};

// A host that shows the dialog on a thread of its own, and keeps what it hands back.
struct OpenDialog {
    explicit OpenDialog(std::wstring optionXml, Host how = {});

    // The dialog's result, once it has closed.
    int Result() { return run.Result(); }

    const std::wstring options;
    const Host host;
    int dialogResult = -2;
    int resultCode = -2;
    e2e::Block result;
    driver::ModalRun run;
};

// One row of the device list: the texts of its columns 1 to 5, and its check box.
struct Row {
    lab::Strings columns;
    bool checked = false;
};

// The search dialog as its user sees it. Texts are UTF-8, and columns are counted as the list counts them: 0 holds the
// check box.
class SearchDialog {
public:
    static constexpr std::chrono::seconds kLongestSearch{60};

    // Waits for the dialog that has this control, and until it has no search running, such as the one that mode 1
    // starts by itself.
    explicit SearchDialog(int controlId = IDC_DEVICE_LIST);
    // The dialog as soon as it shows, whatever it is doing.
    static SearchDialog AsShown(int controlId = IDC_DEVICE_LIST);

    HWND Handle() const { return m_window; }
    HWND List() const;

    int RowCount() const;
    std::string Cell(int row, int column) const;
    bool IsChecked(int row) const;
    std::vector<Row> Rows() const;
    lab::Strings Column(int column) const;
    // The row that shows this text in the column; throws when none does.
    int RowOf(const std::string& text, int column = 3) const;
    // The captions of the text columns.
    lab::Strings Captions() const;
    bool IsEnabled(int controlId) const;

    // Waits for a button to become usable, as a user would.
    void WaitUntilEnabled(int controlId, std::chrono::milliseconds limit = kLongestSearch) const;
    // Waits until no search runs: Cancel can't be pressed while one does.
    void WaitForSearch() const;

    // A tab is found by the caption that the dialog draws, counted from the left of a strip that begins at that row.
    void ClickTab(int index, int stripTop = 0) const;
    void ClickRow(int row, int column = 2) const;
    // The box of a row in modes 1 to 4.
    void ClickCheckBox(int row) const;
    void Click(int controlId) const;

    // Types into the address box, or the two range boxes, as a user does after clicking them.
    void TypeAddress(const std::wstring& address) const;
    void TypeRange(const std::wstring& first, const std::wstring& last) const;

private:
    explicit SearchDialog(HWND window) : m_window(window) {}

    HWND m_window;
};

inline std::wstring Wide(const std::string& text) {
    return platform::Decode(text, CP_UTF8);
}

inline std::string Narrow(const std::wstring& text) {
    return platform::Encode(text, CP_UTF8);
}

// The name of the running test, which makes an application name of its own.
inline std::wstring TestName() {
    return Wide(testing::UnitTest::GetInstance()->current_test_info()->name());
}

}  // namespace dialog
