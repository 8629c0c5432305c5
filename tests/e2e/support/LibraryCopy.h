// A copy of the release DLL in a folder of its own, loaded beside the one that the test program imports, so that a
// test can put files beside it without touching the build's.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

#include "lab/Lab.h"
#include "platform/Module.h"

namespace e2e {

class LibraryCopy {
public:
    LibraryCopy() : m_folder(lab::NewFolder()) {
        // Another name, so that the loader cannot take it for the DLL that is loaded already.
        const std::filesystem::path copy = m_folder / L"Copy.dll";
        std::filesystem::copy_file(platform::ModulePath(GetModuleHandleW(L"Scoutwin.dll")), copy);
        m_library.Reset(LoadLibraryW(copy.c_str()));
        if (!m_library) {
            throw std::runtime_error("the copy of the DLL does not load");
        }
    }

    const std::filesystem::path& Folder() const { return m_folder; }

    // The copy's export of a function that the header declares: Export<decltype(FreeData)>("FreeData").
    template <class Function>
    Function* Export(const char* name) const {
        auto* function = platform::FindExport<Function*>(m_library.Get(), name);
        if (function == nullptr) {
            throw std::runtime_error(std::string("the copy of the DLL has no ") + name);
        }
        return function;
    }

private:
    std::filesystem::path m_folder;
    platform::Library m_library;
};

}  // namespace e2e
