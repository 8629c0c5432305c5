/*
 * Checks, on real files, that a replacement either takes full effect or leaves the old content,
 * that reading keeps to its bound, and that names from outside cannot lead out of their folder.
 * Several tests first lay out files beside the target, then replace it and compare what is left.
 * Listings and links are examined with Unix tools, so those results do not depend on the functions
 * under test.
 */
#include "platform/Files.h"

#include <gtest/gtest.h>

#include <cstring>

#include "lab/Lab.h"
#include "platform/Handle.h"
#include "platform/Text.h"

namespace platform {
namespace {

constexpr size_t kAnySize = 1 << 20;

TEST(Files, FailedReplacementKeepsTheOldFileAndLeavesNothingBehind) {
    const auto path = lab::NewFolder() / L"new" / L"Gr\u00F6\u00DFe.txt";
    // Even the parent folder does not exist yet, and that too has to count as missing.
    EXPECT_TRUE(ReadWholeFile(path, kAnySize).IsMissing());
    ASSERT_EQ(CreateFolders(path.parent_path()), 0U);
    ASSERT_EQ(ReplaceWholeFile(path, AsBytes("a longer first text")), 0U);
    // Shorter than the first text, so a tail left from the old content would show in the
    // comparison at the end.
    ASSERT_EQ(ReplaceWholeFile(path, AsBytes("second")), 0U);
    {
        // Sharing nothing, this handle makes other attempts to open the file fail until the block
        // ends.
        const FileHandle holder(CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
        EXPECT_NE(ReplaceWholeFile(path, AsBytes("third")), 0U);
        EXPECT_FALSE(ReadWholeFile(path, kAnySize));
        // A file that is there but cannot be opened must not pass for a missing one, or a caller
        // might start afresh over it.
        EXPECT_FALSE(ReadWholeFile(path, kAnySize).IsMissing());
    }
    EXPECT_EQ(AsText(ReadWholeFile(path, kAnySize).bytes), "second");
    // The single name shows that the failed third write left no temporary file.
    EXPECT_EQ(lab::Output({"ls", lab::UnixPath(path.parent_path())}), "Gr\u00F6\u00DFe.txt\n");
}

// A writer that died left its temporary file closed; one at work holds its own open.
TEST(Files, AReplacementDeletesTheTemporaryFilesOfDeadWritersOnly) {
    const auto folder = lab::NewFolder();
    const auto path = folder / L"list.xml";
    // Returns the file still open. The calls below drop the result, which closes the file at the
    // end of the statement and so makes its writer a dead one.
    const auto make = [&](const std::wstring& name, const char* text) {
        FileHandle file(CreateFileW((folder / name).c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
        DWORD written = 0;
        EXPECT_TRUE(WriteFile(file.Get(), text, static_cast<DWORD>(strlen(text)), &written, nullptr));
        return file;
    };
    make(L"list.xml.4242.tmp", "dead");
    make(L"list.xml.17.tmp", "dead too");
    make(L"list.xml.4343.tmp", "at work");
    // As a writer holds it just before the rename, which is the least hold that it ever has.
    FileHandle atWork(CreateFileW((folder / L"list.xml.4343.tmp").c_str(), DELETE,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0,
                                  nullptr));
    ASSERT_TRUE(atWork);
    // Near misses: no number, a number with a letter before it, another ending, and the temporary
    // file of another target.
    for (const wchar_t* other : {L"list.xml.tmp", L"list.xml.x1.tmp", L"list.xml.4242.bak", L"other.xml.4242.tmp"}) {
        make(other, "not ours");
    }

    ASSERT_EQ(ReplaceWholeFile(path, AsBytes("new")), 0U);
    EXPECT_EQ(AsText(ReadWholeFile(path, kAnySize).bytes), "new");
    atWork.Reset();  // A file that was only marked for deletion would go now.
    EXPECT_EQ(lab::Output({"ls", lab::UnixPath(folder)}),
              "list.xml\nlist.xml.4242.bak\nlist.xml.4343.tmp\nlist.xml.tmp\nlist.xml.x1.tmp\nother.xml.4242.tmp\n");
}

// Anyone may put a file in a shared folder, a link among them: under Wine a Unix one, which it follows even with
// FILE_FLAG_OPEN_REPARSE_POINT (CreateSymbolicLinkW reports success there and makes nothing).
TEST(Files, AReplacementNeitherDeletesNorWritesThroughALink) {
    const auto folder = lab::NewFolder();
    const auto elsewhere = lab::NewFolder();
    const auto path = folder / L"list.xml";
    // Built from this thread's id, so the links cover the name that belongs to the thread doing
    // the replacing as well as a foreign one.
    const std::wstring ownName = L"list.xml." + std::to_wstring(GetCurrentThreadId()) + L".tmp";
    for (const std::wstring& name : {std::wstring(L"list.xml.4242.tmp"), ownName}) {
        const std::string target = lab::UnixPath(elsewhere / name);
        // printf adds no newline, so cat must later give exactly "kept".
        lab::Output({"sh", "-c",
                     "printf kept >'" + target + "' && ln -s '" + target + "' '" + lab::UnixPath(folder / name) + "'"});
    }
    ASSERT_EQ(ReplaceWholeFile(path, AsBytes("new")), 0U);
    // The second replacement runs with the target already there and with whatever the first one
    // left behind.
    ASSERT_EQ(ReplaceWholeFile(path, AsBytes("newer")), 0U);
    EXPECT_EQ(AsText(ReadWholeFile(path, kAnySize).bytes), "newer");
    for (const std::wstring& name : {std::wstring(L"list.xml.4242.tmp"), ownName}) {
        EXPECT_EQ(lab::Output({"cat", lab::UnixPath(elsewhere / name)}), "kept") << "what a link points to stays";
        // find prints the path only if the entry is itself a link; a deleted or replaced one would
        // give no output.
        EXPECT_EQ(lab::Output({"find", lab::UnixPath(folder / name), "-type", "l"}),
                  lab::UnixPath(folder / name) + "\n")
            << "the link stays";
    }
}

// The size is known before anything is read, so a file far beyond the bound costs nothing.
TEST(Files, AFileOverItsBoundIsRefusedBeforeItIsRead) {
    const auto path = lab::NewFolder() / L"large.bin";
    ASSERT_EQ(ReplaceWholeFile(path, AsBytes("12345")), 0U);
    // The bound is inclusive: five bytes pass with a bound of 5 and are refused with 4.
    EXPECT_EQ(AsText(ReadWholeFile(path, 5).bytes), "12345");
    EXPECT_EQ(ReadWholeFile(path, 4).error, static_cast<DWORD>(ERROR_FILE_TOO_LARGE));
    // Lengthens the file without writing data, to far more than the 1 MiB of kAnySize.
    lab::Output({"truncate", "-s", "1500M", lab::UnixPath(path)});
    const FileContents huge = ReadWholeFile(path, kAnySize);
    EXPECT_EQ(huge.error, static_cast<DWORD>(ERROR_FILE_TOO_LARGE));
    EXPECT_FALSE(huge.IsMissing());
}

TEST(Files, TextsFromOutsideStayBelowTheirFolder) {
    // Harmless look-alikes: a dot at the end of a name, a slash at the end of a path, and a name
    // that merely begins like the device name CON.
    for (const wchar_t* safe : {L"App", L"App\\Sub", L"App/Sub/", L"My App 1.2", L"Acme Ltd.", L"console"}) {
        EXPECT_TRUE(IsSafeRelativePath(safe)) << safe;
    }
    // "a/../b" would stay inside the folder and is refused all the same. "C:a" is relative to a
    // drive's current folder, and "nul.txt" names a device in spite of its extension.
    for (const wchar_t* unsafe :
         {L"", L".", L"..", L".. ", L"a\\..\\..", L"a/../b", L"\\a", L"C:a", L"*", L"nul.txt"}) {
        EXPECT_FALSE(IsSafeRelativePath(unsafe)) << unsafe;
        // Whatever comes in, even an empty text, the conversion must give a name that passes the
        // check.
        EXPECT_TRUE(IsSafePathComponent(ToSafePathComponent(unsafe))) << unsafe;
    }
    // Dots are replaced only where the name consists of dots and spaces: ".. .." becomes five
    // underscores, while "a/.." loses just its slash. A device name keeps its text and gets an
    // underscore in front.
    const std::pair<const wchar_t*, const wchar_t*> made[] = {{L"LaserLine 410", L"LaserLine 410"},
                                                              {L"Acme Ltd.", L"Acme Ltd."},
                                                              {L"..", L"__"},
                                                              {L".. ..", L"_____"},
                                                              {L"a/..", L"a_.."},
                                                              {L"nul.txt", L"_nul.txt"}};
    for (const auto& [name, component] : made) {
        EXPECT_EQ(ToSafePathComponent(name), component) << name;
    }
}

}  // namespace
}  // namespace platform
