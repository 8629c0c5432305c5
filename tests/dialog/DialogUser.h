// Plays the user of the search dialog that the release DLL shows, through real mouse and key input, and reads what the
// dialog shows. The dialog runs on a thread of its own (driver::ModalRun).
#pragma once

#include <string>
#include <vector>

#include "platform/Windows.h"

namespace dialog {

// One row of the device list: the texts of its columns 1 to 5, and its check box.
struct Row {
    std::vector<std::wstring> columns;
    bool checked = false;
};

class SearchDialog {
public:
    // Waits for the dialog and for the search that it may start by itself.
    SearchDialog();

    HWND Handle() const { return m_window; }
    HWND List() const;

    std::vector<Row> Rows() const;
    // The texts of one column, row by row.
    std::vector<std::wstring> Column(int column) const;
    std::vector<std::wstring> Captions() const;

    // A tab is found by the caption that the dialog draws, counted from the left of a strip that begins at that row.
    void ClickTab(int index, int stripTop = 0) const;
    void ClickRow(int row) const;
    void Click(int controlId) const;

    // Types into the address box, or the two range boxes, as a user does after clicking them.
    void TypeAddress(const std::wstring& address) const;
    void TypeRange(const std::wstring& first, const std::wstring& last) const;

    // Waits until no search runs: Cancel is disabled while one does.
    void WaitForSearch() const;

private:
    HWND m_window;
};

}  // namespace dialog
