// The frame of the exports that a search dialog object serves.
#pragma once

#include <functional>

#include "app/ExportFrame.h"
#include "scoutwin.h"
#include "ui/SearcherDlg.h"

namespace app {

using Engine = ui::CHalvix2_SearcherDlg;

// Builds the engine object of the arguments' group, runs `work` on it (one of its methods, or a function that takes
// it), and gives its result code.
template <typename Arguments, typename Work>
int CallEngine(const Arguments& arguments, Work work) noexcept {
    return RunExport([&] {
        Engine engine(arguments);
        std::invoke(work, engine);
        return engine.ResultCode();
    });
}

}  // namespace app
