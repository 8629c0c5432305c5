// Stand-alone homes for the controls: the search dialog's template with only the controls under test attached.
#pragma once

#include <atomic>
#include <functional>

#include "platform/window/Dialog.h"
#include "ui/controls/CheckListCtrl.h"
#include "ui/driver/Driver.h"
#include "ui/resources/ResourceIds.h"

namespace ui::test {

// Open, on a thread of its own, for as long as the object lives. `setUp` runs as its start-up.
class OpenDialog {
public:
    explicit OpenDialog(const std::function<void(platform::Window& dialog)>& setUp);

    HWND Handle() const { return m_window; }
    // Runs a step on the dialog's thread and gives its result.
    template <typename Step>
    auto Ask(Step step) const {
        decltype(step()) result{};
        driver::OnWindowThread(m_window, [&] { result = step(); });
        return result;
    }
    void Do(const std::function<void()>& step) const;

private:
    driver::ModalRun m_run;
    HWND m_window;
};

// Attaches a control of the template, and shows it at the given place.
void Place(platform::Window& dialog, int controlId, platform::Window& control, const RECT& bounds);

search::PrinterInfo Device(const std::wstring& name, const std::wstring& address, int resultCode = 0);

// The device list, set up as the search dialog sets it up.
class ListDialog : private CheckListOwner {
public:
    ListDialog(devicelist::DialogMode mode, const search::PrinterList& records, bool rightToLeft = false);
    virtual ~ListDialog() = default;

    void ClickRow(int row, const driver::Keys& held = {}) const;
    // `x` counts from the list's left edge.
    void ClickBox(int row, int x = 26) const;
    void ClickHeader(int column) const { driver::ClickHeader(list.Handle(), column); }

    // The first column's texts, joined: of all rows, of the checked rows, and of some rows.
    std::wstring Names() const;
    std::wstring CheckedNames() const;
    std::wstring NamesOf(const std::function<bool(int row)>& wanted) const;
    std::wstring CurrentName() const;

    std::atomic<int> buttonUpdates = 0;
    CCheckListCtrl list{*this};

private:
    void CheckbtnEnableState() override { ++buttonUpdates; }
    bool IsSameDevice(const search::PrinterInfo& first, const search::PrinterInfo& second) const override {
        return first.ipaddress == second.ipaddress;
    }
    void SetUp(platform::Window& parent, devicelist::DialogMode mode, bool rightToLeft);

    platform::Font m_font;

public:
    // Last, so that it closes before the list goes.
    OpenDialog dialog;
};

}  // namespace ui::test
