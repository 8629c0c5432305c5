// What the search dialog is shown for. The numbers are those of the option "dialogmode", where any other may turn up.
#pragma once

namespace devicelist {

enum class DialogMode {
    None = 0,
    Add = 1,     // Search for devices and add them.
    Delete = 2,  // Choose among the host's devices.
    Profile3 = 3,
    Profile4 = 4,
    Select = 5,  // Choose from the saved list.
};

// The two modes in which a colour profile is saved to printers.
constexpr bool IsProfileMode(DialogMode mode) {
    return mode == DialogMode::Profile3 || mode == DialogMode::Profile4;
}

}  // namespace devicelist
