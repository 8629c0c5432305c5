// What the tests of the search dialog share: a host that opens it through the release DLL on a thread of its own, an
// event sink that answers like a user, and ways to read the device list as it is shown.
#pragma once

#include <gtest/gtest.h>
#include <scoutwin.h>

#include <commctrl.h>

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
    int __thiscall HandleEvent(const wchar_t* name, const wchar_t*, void*, BOOL* handled) override {
        const std::lock_guard lock(mutex);
        events.emplace_back(name);
        const auto answer = answers.find(name);
        if (answer == answers.end()) {
            return 0;
        }
        *handled = TRUE;
        return answer->second;
    }
    void __thiscall LayoutWindow(HWND) override {}

    // Those that a user could see, without the skinning.
    std::vector<std::wstring> Events() {
        const std::lock_guard lock(mutex);
        std::vector<std::wstring> seen;
        for (const std::wstring& event : events) {
            if (event != L"LoadNARVSchema.Event") {
                seen.push_back(event);
            }
        }
        return seen;
    }

    std::map<std::wstring, int> answers;
    std::mutex mutex;
    std::vector<std::wstring> events;
};

// A host that shows the dialog with GetDeviceList2 and keeps what it hands back.
struct OpenDialog {
    explicit OpenDialog(std::wstring optionXml, HostEventSink* eventSink = nullptr)
        : options(std::move(optionXml)), sink(eventSink), run([this] {
              resultCode = GetDeviceList2(nullptr, 1033, options.c_str(), &dialogResult, result.Variable(), sink);
              return dialogResult;
          }) {}

    // The dialog's result, once it has closed.
    int Result() { return run.Result(); }

    const std::wstring options;
    HostEventSink* const sink;
    int dialogResult = -2;
    int resultCode = -2;
    e2e::Block result;
    driver::ModalRun run;
};

inline HWND ListOf(HWND dialog) {
    return driver::Control(dialog, IDC_DEVICE_LIST);
}

inline int RowCount(HWND dialog) {
    return ListView_GetItemCount(ListOf(dialog));
}

inline std::wstring CellText(HWND dialog, int row, int column) {
    wchar_t text[260] = {};
    ListView_GetItemText(ListOf(dialog), row, column, text, std::size(text));
    return text;
}

// One column of every row, as UTF-8 for the matchers.
inline lab::Strings Column(HWND dialog, int column) {
    lab::Strings texts;
    for (int row = 0; row < RowCount(dialog); ++row) {
        texts.push_back(platform::Encode(CellText(dialog, row, column), CP_UTF8));
    }
    return texts;
}

inline int RowOf(HWND dialog, const std::string& address, int addressColumn = 3) {
    const lab::Strings addresses = Column(dialog, addressColumn);
    const auto found = std::find(addresses.begin(), addresses.end(), address);
    if (found == addresses.end()) {
        throw std::runtime_error("no row shows " + address);
    }
    return static_cast<int>(found - addresses.begin());
}

inline bool IsEnabled(HWND dialog, int controlId) {
    return IsWindowEnabled(driver::Control(dialog, controlId)) != FALSE;
}

// Waits for a button to become usable, as a user would.
inline void WaitUntilEnabled(HWND dialog, int controlId, std::chrono::milliseconds limit = std::chrono::seconds(60)) {
    if (!lab::Eventually([&] { return IsEnabled(dialog, controlId); }, limit)) {
        throw std::runtime_error("control " + std::to_string(controlId) + " stays disabled");
    }
    driver::Settle(dialog);
}

// Cancel can't be pressed while a search runs.
inline void WaitForSearch(HWND dialog) {
    WaitUntilEnabled(dialog, IDC_CANCEL);
}

inline void ClickRow(HWND dialog, int row, int column = 2) {
    driver::Click(ListOf(dialog), driver::CellCenter(ListOf(dialog), row, column));
}

// The box of a row in modes 1 to 4.
inline void ClickCheckBox(HWND dialog, int row) {
    constexpr int kBoxMiddle = 26;
    driver::Click(ListOf(dialog), POINT{kBoxMiddle, driver::CellCenter(ListOf(dialog), row, 0).y});
}

inline std::wstring Wide(const std::string& text) {
    return platform::Decode(text, CP_UTF8);
}

// The name of the running test, which makes an application name of its own.
inline std::wstring TestName() {
    return Wide(testing::UnitTest::GetInstance()->current_test_info()->name());
}

}  // namespace dialog
