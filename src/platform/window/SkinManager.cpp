#include "platform/window/SkinManager.h"

namespace platform {

CXTPSkinManager& CXTPSkinManager::Instance() {
    static CXTPSkinManager manager;
    return manager;
}

void CXTPSkinManager::SetModuleSwitch(bool on) {
    const std::scoped_lock lock(m_mutex);
    m_settings.moduleSwitch = on;
}

void CXTPSkinManager::SetApplyOptions(unsigned options) {
    const std::scoped_lock lock(m_mutex);
    m_settings.applyOptions = options;
}

void CXTPSkinManager::SetEnabled(bool enabled) {
    const std::scoped_lock lock(m_mutex);
    m_settings.skinNewWindows = enabled;
    m_settings.skinNewThreads = enabled;
}

void CXTPSkinManager::LoadStyle(const std::wstring& styleFile, const std::wstring& iniName) {
    const std::scoped_lock lock(m_mutex);
    m_settings.styleFile = styleFile;
    m_settings.iniName = iniName;
}

CXTPSkinManager::Settings CXTPSkinManager::CurrentSettings() const {
    const std::scoped_lock lock(m_mutex);
    return m_settings;
}

std::unique_ptr<CXTPSkinManagerSchema> CXTPSkinManager::CreateSchema(const std::wstring&, const std::wstring&) const {
    return nullptr;
}

}  // namespace platform
