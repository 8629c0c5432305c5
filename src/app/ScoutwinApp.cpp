// The application object and the module's entry point. Both run under the loader lock, so they start nothing and wait
// for nothing: the framework starts with the first export that needs it.
#include "platform/Windows.h"
#include "platform/window/WndShadow.h"

namespace app {
namespace {

class CScoutwinApp {
public:
    static bool InitInstance(HINSTANCE module) {
        platform::CWndShadow::Initialize(module);
        return true;
    }

    // Every export has released what it took, so nothing is left to do.
    static void ExitInstance() {}
};

}  // namespace
}  // namespace app

extern "C" BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, void* /*reserved*/) {
    if (reason == DLL_PROCESS_ATTACH) {
        return app::CScoutwinApp::InitInstance(module) ? TRUE : FALSE;
    }
    if (reason == DLL_PROCESS_DETACH) {
        app::CScoutwinApp::ExitInstance();
    }
    return TRUE;
}
