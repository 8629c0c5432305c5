// Loaded libraries, and the module that this code itself is part of.
#pragma once

#include <filesystem>

#include "platform/UniqueResource.h"
#include "platform/Windows.h"

namespace platform {

using Library = Unique<HMODULE, FreeLibrary>;

// The DLL, or the test program that the code is linked into.
HMODULE ThisModule();

// One more reference to this module, which keeps it loaded past the host's FreeLibrary.
Library ReferenceThisModule();

// The file of a module, or of the host program for null. Empty on failure.
std::filesystem::path ModulePath(HMODULE module);

// An export as a function pointer of the given type, or null.
template <typename FunctionPointer>
FunctionPointer FindExport(HMODULE module, const char* name) {
    return reinterpret_cast<FunctionPointer>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

}  // namespace platform
