// The process-wide skin manager. The product ships no style files and no engine to read them: the manager keeps the
// settings that it is given and never yields a schema, so windows keep their built-in look unless the host skins them.
#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "platform/Windows.h"

namespace platform {

// A loaded style.
class CXTPSkinManagerSchema {
public:
    virtual ~CXTPSkinManagerSchema() = default;
    virtual void ApplyToWindowAndChildren(HWND window) = 0;
};

class CXTPSkinManager {
public:
    struct Settings {
        bool moduleSwitch = false;
        unsigned applyOptions = 0;
        bool skinNewWindows = false;
        bool skinNewThreads = false;
        std::wstring styleFile;
        std::wstring iniName;
    };

    static CXTPSkinManager& Instance();

    void SetModuleSwitch(bool on);
    void SetApplyOptions(unsigned options);
    // Sets both enable switches.
    void SetEnabled(bool enabled);
    // Chooses the style of the whole process.
    void LoadStyle(const std::wstring& styleFile, const std::wstring& iniName);
    Settings CurrentSettings() const;

    // A style for single windows; null when it cannot be had.
    std::unique_ptr<CXTPSkinManagerSchema> CreateSchema(const std::wstring& styleFile,
                                                        const std::wstring& iniName) const;

private:
    mutable std::mutex m_mutex;
    Settings m_settings;
};

}  // namespace platform
