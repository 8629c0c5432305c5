// The collaborators of a search dialog that is shown, wired together. An engine object has none of them.
#pragma once

#include "ui/searcher/Painter.h"
#include "ui/searcher/ProfileController.h"
#include "ui/searcher/SavedListController.h"
#include "ui/searcher/SearchController.h"

namespace ui::searcher {

struct Collaborators {
    explicit Collaborators(const Context& dialogContext) : context(dialogContext) {}
    // The worker uses the controllers, which would go before it.
    ~Collaborators() { worker.Abandon(); }

    const Context context;
    View view{context};
    TabStrip tabs{context, view};
    Painter painter{context, view, tabs};
    ListPresenter list{context, view};
    Worker worker{context.window};
    SearchController search{context, view, list, worker};
    SavedListController savedList{context, view, list, worker};
    ProfileController profile{context, view, list};
};

}  // namespace ui::searcher
