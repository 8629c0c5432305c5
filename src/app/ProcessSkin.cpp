#include "app/ProcessSkin.h"

#include "platform/Module.h"
#include "platform/window/SkinManager.h"

namespace app {
namespace {

using platform::CXTPSkinManager;

constexpr unsigned kApplyEverything = 15;

std::filesystem::path FindStyleFile() {
    const std::filesystem::path folder = platform::ModulePath(nullptr).parent_path();
    const std::filesystem::path usual = folder / L"NARV.cjstyles";
    const std::filesystem::path other = folder / L"RavEreNARV.cjstyles";
    std::error_code ignored;
    return !exists(usual, ignored) && exists(other, ignored) ? other : usual;
}

}  // namespace

ProcessSkin::~ProcessSkin() {
    CXTPSkinManager::Instance().SetEnabled(false);
}

void ProcessSkin::Prepare(const wchar_t* iniName) {
    CXTPSkinManager& manager = CXTPSkinManager::Instance();
    manager.SetModuleSwitch(true);
    manager.SetApplyOptions(kApplyEverything);
    manager.SetEnabled(true);
    manager.LoadStyle(FindStyleFile().wstring(), iniName);
}

}  // namespace app
