#include <utility>

#include "platform/Windows.h"
#include "scoutwin.h"

int WINAPI FreeData(HGLOBAL* block) {
    if (block == nullptr || *block == nullptr) {
        return SCOUTWIN_MISSING_ARGUMENT;
    }
    const bool freed = GlobalFree(std::exchange(*block, nullptr)) == nullptr;
    return freed ? SCOUTWIN_OK : static_cast<int>(GetLastError());
}
