#include "platform/Xml.h"

#include <gmock/gmock.h>

#include <new>
#include <system_error>
#include <thread>

#include "e2e/support/Document.h"
#include "e2e/support/Profile.h"
#include "lab/Printer.h"
#include "platform/Text.h"
#include "platform/XmlNesting.h"

namespace platform {
namespace {

using namespace std::string_literals;

TEST(Xml, WritesTextsThatAnotherParserAndItselfReadBack) {
    const struct {
        std::wstring given;
        std::wstring kept;
    } cases[] = {
        {L"<a href=\"x\">&amp; ']]>", L"<a href=\"x\">&amp; ']]>"},
        {L" Büro 서울 \U0001F5A8 ", L" Büro 서울 \U0001F5A8 "},
        {L"one\ttwo\nthree", L"one\ttwo\nthree"},
        {L"a\0b\001c\033d\xFFFE\xFFFF"s, L"abcd"},
        {L"\xDC00x\xD800y\xD800", L"xy"},
        {L"", L""},
    };
    XmlDocument document;
    const XmlElement root = document.CreateRoot(L"texts");
    root.SetAttribute(L"note", L"\"<é\002&>");
    for (const auto& text : cases) {
        root.AppendTextElement(L"text", text.given);
    }
    const auto file = lab::NewFolder() / "texts.xml";
    ASSERT_EQ(document.Save(file), DWORD{ERROR_SUCCESS});

    EXPECT_THAT(document.Xml(), testing::StartsWith(LR"(<?xml version="1.0" encoding="UTF-16"?><texts)"));
    EXPECT_THAT(document.Xml(), testing::HasSubstr(L"<text></text>"));
    EXPECT_THAT(e2e::ReadBytes(file), testing::StartsWith("\xFF\xFE<\0"s));
    const e2e::Element theirs = e2e::ReadDocument(file);
    EXPECT_EQ(theirs.attributes.at("note"), "\"<é&>");
    XmlDocument ours;
    ASSERT_TRUE(ours.LoadFile(file));
    for (size_t index = 0; index < std::size(cases); ++index) {
        EXPECT_EQ(theirs.children.at(index).text, ToUtf8(cases[index].kept));
        EXPECT_EQ(ours.SelectAll(L"/texts/text").at(index).Text(), cases[index].kept);
    }
}

// Where memory runs short while it writes the markup, Wine's library gives none, and success: a document of only its
// declaration, which a host would take for an empty list. Either step may run short first, but both are errors.
TEST(Xml, MarkupThatCantBeWrittenIsAnError) {
    constexpr size_t kAmpersands = size_t{80} << 20;  // 400 MiB of markup, in a process of 2 GiB
    XmlDocument document;
    document.CreateRoot(L"texts").AppendTextElement(L"text", std::wstring(kAmpersands, L'&'));
    try {
        EXPECT_GT(document.Xml().size(), kAmpersands);
    } catch (const std::system_error& error) {
        EXPECT_EQ(error.code().value(), ERROR_OUTOFMEMORY);
    } catch (const std::bad_alloc&) {
    }
}

TEST(Xml, NeverOpensWhatADocumentNames) {
    const auto secret = lab::NewFolder() / "secret.txt";
    e2e::WriteBytes(secret, "secret");
    const lab::Printer server({.web = "http"});
    for (const std::wstring& target :
         {L"file:///" + secret.generic_wstring(), L"http://" + server.WideAddress() + L"/x"}) {
        const std::wstring entity = L"<!DOCTYPE a [<!ENTITY x SYSTEM '" + target + L"'>]><a>&x;</a>";
        for (const std::wstring& text : {entity, L"\xFEFF<?xml version='1.0'?>\n<!-- <a/> --><?note <a/> ?> " + entity,
                                         L"<!DOCTYPE a SYSTEM '" + target + L"'><a/>", L"<!--><a/>-->" + entity}) {
            XmlDocument document;
            EXPECT_FALSE(document.LoadText(text)) << text;
            EXPECT_FALSE(document.Root());
        }
    }
    EXPECT_THAT(server.WebRequests(), testing::IsEmpty());
    EXPECT_TRUE(IsWellFormedXml(L"<!-- <!DOCTYPE --><a><![CDATA[<!DOCTYPE html>]]></a>"));
}

TEST(Xml, AMalformedTextLeavesAnEmptyDocument) {
    for (const wchar_t* text : {L"", L"PrintCenter", L"<a>", L"<a/><b/>", L"<a>&</a>", L"<?xml version='1.0'"}) {
        XmlDocument document;
        ASSERT_TRUE(document.LoadText(L"<a>old</a>"));
        EXPECT_FALSE(document.LoadText(text)) << text;
        EXPECT_EQ(document.Select(L"/a").Text(), L"") << text;
    }
}

// Documents come from other users and hosts, and each level costs the parser stack. Wine's parser refuses somewhat
// deeper ones by itself, and ignores the depth limit that a document can be given.
TEST(Xml, ADocumentNestedTooDeepIsMalformed) {
    const auto nested = [](size_t levels) {
        std::wstring text;
        for (size_t level = 0; level < levels; ++level) {
            text += L"<a>";
        }
        for (size_t level = 0; level < levels; ++level) {
            text += L"</a>";
        }
        return text;
    };
    EXPECT_TRUE(IsWellFormedXml(nested(kMaxXmlDepth)));
    EXPECT_FALSE(IsWellFormedXml(nested(kMaxXmlDepth + 1)));
    const auto file = lab::NewFolder() / "deep.xml";
    e2e::WriteBytes(file, ToUtf8(nested(100000)).value());
    XmlDocument document;
    EXPECT_TRUE(document.LoadFile(file).IsMalformed());
    EXPECT_FALSE(document.Root());
}

TEST(Xml, ReadsFilesWhateverTheirDeclarationSays) {
    const auto file = lab::NewFolder() / "any.xml";
    for (const std::string& bytes : {"\xFF\xFE<\0a\0>\0\xE9\0<\0/\0a\0>\0"s, "<\0a\0>\0\xE9\0<\0/\0a\0>\0"s,
                                     "\xFE\xFF\0<\0a\0>\0\xE9\0<\0/\0a\0>"s, "\xEF\xBB\xBF<a>é</a>"s,
                                     "<?xml version='1.0' encoding='UTF-16'?><a>é</a>"s,
                                     "<?xml version='1.0' encoding='windows-1252'?><a>\xE9</a>"s}) {
        e2e::WriteBytes(file, bytes);
        XmlDocument document;
        EXPECT_TRUE(document.LoadFile(file));
        EXPECT_EQ(document.Root().Text(), L"é") << testing::PrintToString(bytes);
    }
}

// Padded with blanks, which the document keeps nothing of.
TEST(Xml, AFileOverItsBoundIsUnreadableAndLeftAsItIs) {
    const auto file = lab::NewFolder() / "list.xml";
    const std::string document = "<a>\xC3\xA9</a>";
    e2e::WriteBytes(file, document + std::string(kMaxXmlFileBytes - document.size(), ' '));
    XmlDocument loaded;
    EXPECT_TRUE(loaded.LoadFile(file));
    EXPECT_EQ(loaded.Root().Text(), L"\u00E9");
    e2e::WriteBytes(file, document + std::string(kMaxXmlFileBytes - document.size() + 1, ' '));
    EXPECT_EQ(loaded.LoadFile(file).error, static_cast<DWORD>(ERROR_FILE_TOO_LARGE));
    EXPECT_TRUE(loaded.LoadFile(file).IsUnreadable());
    EXPECT_FALSE(loaded.LoadFile(file).MustBeKept()) << "nothing will ever read it";
    EXPECT_EQ(std::filesystem::file_size(file), kMaxXmlFileBytes + 1);
}

TEST(Xml, TellsMissingMalformedAndUnreadableFilesApart) {
    const auto file = lab::NewFolder() / "list.xml";
    XmlDocument document;
    EXPECT_TRUE(document.LoadFile(file).IsMissing());
    e2e::WriteBytes(file, "<cut");
    EXPECT_TRUE(document.LoadFile(file).IsMalformed());
    EXPECT_FALSE(document.LoadFile(file).IsUnreadable());
    EXPECT_FALSE(document.LoadFile(file).MustBeKept());
    const auto lock = e2e::LockAgainstOthers(file);
    EXPECT_TRUE(document.LoadFile(file).IsUnreadable());
    EXPECT_TRUE(document.LoadFile(file).MustBeKept());
}

TEST(Xml, LeavesTheThreadsApartmentAsItWas) {
    std::thread([] {
        EXPECT_TRUE(IsWellFormedXml(L"<a/>"));
        ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
        EXPECT_TRUE(IsWellFormedXml(L"<a/>"));
        EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_FALSE);
        CoUninitialize();
        CoUninitialize();
    }).join();
}

}  // namespace
}  // namespace platform
