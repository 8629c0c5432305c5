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

// A library by its file name, from the folders that only whoever installed the program can write to: this module's,
// the host program's and the system's, in that order. Never from the current folder, which may be a download or a
// share that anyone can leave a library in, nor from PATH; its own imports are loaded as LoadWithFixedImports says. A
// library of that name that the process has loaded already is taken as it is.
Library LoadFromFixedFolders(const wchar_t* fileName);

// A library by its full path, whose own imports are looked for beside it and in the system folder alone. A system that
// lacks the search flags for that (Vista and 7 without update KB2533623) gets LOAD_WITH_ALTERED_SEARCH_PATH, which
// after those folders also looks in the Windows folder, the current folder and PATH: short of changing the search of
// the whole process, which is the host's, there is no other way to load it there.
Library LoadWithFixedImports(const std::filesystem::path& file);

// One of Windows' own libraries, from the system folder alone, with its imports loaded as LoadWithFixedImports says.
Library LoadSystemLibrary(const wchar_t* fileName);

// The system folder; empty on failure.
std::filesystem::path SystemFolder();

// The file of a module, or of the host program for null. Empty on failure.
std::filesystem::path ModulePath(HMODULE module);

// An export as a function pointer of the given type, or null.
template <typename FunctionPointer>
FunctionPointer FindExport(HMODULE module, const char* name) {
    return reinterpret_cast<FunctionPointer>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

}  // namespace platform
