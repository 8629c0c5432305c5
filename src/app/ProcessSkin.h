// The skin of the whole process, which an export may switch on for the windows that it shows.
#pragma once

namespace app {

// Leaves skinning switched off, whoever switched it on.
class ProcessSkin {
public:
    ProcessSkin() = default;
    ProcessSkin(const ProcessSkin&) = delete;
    ProcessSkin& operator=(const ProcessSkin&) = delete;
    ~ProcessSkin();

    // Loads the style file beside the host program. Without one, windows keep their own look.
    static void Prepare(const wchar_t* iniName);
};

}  // namespace app
