// The first search starts the SMB client's upcall thread, which then runs until the process ends.
#include <gtest/gtest.h>

#include "e2e/LeavingHost.h"
#include "lab/Printer.h"
#include "platform/Handle.h"
#include "platform/Module.h"

namespace {

// STILL_ACTIVE for a host that hangs.
DWORD RunHost(const std::wstring& way) {
    constexpr DWORD kPatience = 90'000;
    const auto program = platform::ModulePath(nullptr).replace_filename("leaving_host.exe");
    std::wstring commandLine = L"leaving_host " + way;
    STARTUPINFOW startup = {.cb = sizeof(startup)};
    PROCESS_INFORMATION started = {};
    EXPECT_TRUE(CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                               &startup, &started));
    const platform::Handle process(started.hProcess);
    const platform::Handle thread(started.hThread);
    WaitForSingleObject(process.Get(), kPatience);
    DWORD code = 0;
    GetExitCodeProcess(process.Get(), &code);
    return code;
}

TEST(Leaving, AHostThatHasSearchedCanFreeTheLibraryOrExit) {
    const lab::Printer printer({.host = 10});
    for (const wchar_t* way : {L"return", L"abrupt", L"unload"}) {
        EXPECT_EQ(RunHost(way), DWORD{kHostLeftWell}) << way;
    }
}

}  // namespace
