#include "platform/Module.h"

#include <gtest/gtest.h>

#include "lab/Lab.h"
#include "platform/ScopeExit.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

TEST(Module, ASystemLibrarysImportsAreLookedForInTheSystemFolderAndNeverInTheCurrentOne) {
    // A library with an import of its own, built where no search reaches.
    const fs::path built = ModulePath(nullptr).parent_path() / L"language_import";
    const wchar_t kImport[] = L"language_import_double.dll";
    // Wine holds the file of a library whose import was missing until the process ends, so this one goes where the
    // lab throws all away afterwards.
    ASSERT_TRUE(CopyFileW((built / L"language_library_with_import.dll").c_str(),
                          (SystemFolder() / L"system_with_import.dll").c_str(), FALSE));
    const fs::path current = lab::NewFolder();
    ASSERT_TRUE(CopyFileW((built / kImport).c_str(), (current / kImport).c_str(), FALSE));
    ASSERT_TRUE(CopyFileW((built / kImport).c_str(), (current / L"only_here.dll").c_str(), FALSE));
    const ScopeExit goBack([previous = fs::current_path()] { fs::current_path(previous); });
    fs::current_path(current);

    EXPECT_FALSE(LoadSystemLibrary(L"only_here.dll"));
    EXPECT_FALSE(LoadSystemLibrary(L"system_with_import.dll")) << "its import came from the current folder";
    EXPECT_EQ(GetModuleHandleW(kImport), nullptr);
    ASSERT_TRUE(CopyFileW((built / kImport).c_str(), (SystemFolder() / kImport).c_str(), FALSE));
    const Library library = LoadSystemLibrary(L"system_with_import.dll");
    ASSERT_TRUE(library);
    EXPECT_EQ(ModulePath(GetModuleHandleW(kImport)), SystemFolder() / kImport);
}

}  // namespace
}  // namespace platform
