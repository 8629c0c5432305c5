#include "Cmn/Common/SLogger.h"

#include <gmock/gmock.h>

#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>

#include "Cmn/LogCapture.h"
#include "lab/Lab.h"
#include "platform/Files.h"
#include "platform/Text.h"

namespace QuorvelFramework {
namespace {

namespace fs = std::filesystem;

constexpr SLogChannel kLog{L"Test"};

template <class T>
struct Site {
    static const std::vector<T>* Log(int /*unused*/) {
        [] { kLog.warn(L"%ts %d", std::wstring(L"text"), 5); }();
        return nullptr;
    }
    static constexpr int kLine = __LINE__ - 3;
};

TEST(Logger, RecordsWhereALineWasWritten) {
    const LogCapture log;
    Site<std::pair<int, char>>::Log(0);
    ASSERT_EQ(log.entries().size(), 1U);
    const LogCapture::Entry entry = log.entries()[0];
    EXPECT_EQ(entry.logger, L"Test");
    EXPECT_EQ(entry.message, L"text 5");
    EXPECT_THAT(entry.file, testing::EndsWith(L"Cmn\\Common\\SLoggerTest"));
    EXPECT_EQ(entry.function, L"QuorvelFramework::Site::Log");
    EXPECT_EQ(entry.line, Site<int>::kLine);
}

TEST(Logger, MapsLevelsAndCutsLongMessages) {
    const LogCapture log;
    std::vector<int> levels;
    for (const int level : {0, 1, 2, 3, 4, 5, 7}) {
        kLog.log(static_cast<SLogLevel>(level), L"%ts", std::wstring(2000, L'x'));
        levels.push_back(log.entries().back().libraryLevel);
    }
    EXPECT_THAT(levels, testing::ElementsAre(0, 10000, 20000, 30000, 40000, 50000, 0));
    EXPECT_THAT(log.lines(), testing::Each(std::wstring(1023, L'x')));
}

TEST(Logger, IsOnePerExactName) {
    EXPECT_EQ(GetLogger(L"Test"), GetLogger(std::wstring(L"Test")));
    EXPECT_NE(GetLogger(L"Test"), GetLogger(L"TEST"));
    EXPECT_FALSE(SLogger().isEnabledFor(SLogLevel::Fatal));
}

class LoggingConfiguration : public testing::Test {
protected:
    ~LoggingConfiguration() override { CloseLogs(); }

    std::wstring Properties(const std::wstring& appender, const fs::path& logFile, const std::wstring& more = {}) {
        return L"# A comment\r\nlog4cplus.rootLogger=INFO, file\r\nlog4cplus.appender.file=log4cplus::" + appender +
               L"\r\nlog4cplus.appender.file.File=" + logFile.wstring() +
               L"\r\nlog4cplus.appender.file.layout=log4cplus::PatternLayout"
               L"\r\nlog4cplus.appender.file.layout.ConversionPattern=%m%n\r\n" +
               more;
    }

    static std::string WithMark(const std::wstring& text) { return "\xEF\xBB\xBF" + *platform::ToUtf8(text); }

    void Configure(const std::string& bytes) {
        ASSERT_EQ(platform::ReplaceWholeFile(m_file, platform::AsBytes(bytes)), 0U);
        ConfigureLogging(m_file.wstring());
    }

    void CloseLogs() { ConfigureLogging((m_folder / L"missing.cfg").wstring()); }

    static std::string Contents(const fs::path& file) {
        std::ifstream stream(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(stream), {}};
    }

    static std::string Utf16(std::wstring_view text) { return std::string(platform::AsText(platform::AsBytes(text))); }

    const fs::path m_folder = lab::NewFolder();
    const fs::path m_file = m_folder / L"logging.cfg";
    const fs::path m_log = m_folder / L"\uD55C\u00E9.log";
};

TEST_F(LoggingConfiguration, EveryFileAppenderWritesUtf16WithCrLfAndNoMark) {
    for (const std::wstring appender :
         {L"FileAppender", L"RollingFileAppender", L"DailyRollingFileAppender", L"TimeBasedRollingFileAppender"}) {
        Configure(WithMark(Properties(appender, m_log,
                                      L"log4cplus.appender.file.RollOnClose=false\n"
                                      L"log4cplus.appender.file.FilenamePattern=%d.log\n")));
        kLog.info(L"a\u010A");  // The low byte of the second character is that of a line feed.
        kLog.debug(L"below the level");
        CloseLogs();
        EXPECT_EQ(Contents(m_log), std::string("a\0\x0A\x01\r\0\n\0", 8)) << appender;
        fs::remove(m_log);
    }
}

TEST_F(LoggingConfiguration, KeepsTheEncodingAfterARollOver) {
    Configure(WithMark(Properties(L"RollingFileAppender", m_log, L"log4cplus.appender.file.MaxFileSize=200KB")));
    const std::wstring line(1000, L'\u20AC');
    std::wstring expected;
    for (int count = 0; count < 150; ++count) {
        kLog.info(L"%ts", line);
        expected += line + L"\r\n";
    }
    CloseLogs();
    const std::string older = Contents(m_log.wstring() + L".1");
    const std::string newer = Contents(m_log);
    EXPECT_FALSE(older.empty() || newer.empty());
    EXPECT_TRUE(older + newer == Utf16(expected));
}

TEST_F(LoggingConfiguration, ReadsAFileWithoutAMarkInTheCodePage) {
    const fs::path logFile = m_folder / L"\u20AC.log";
    Configure(*platform::ToAnsi(Properties(L"FileAppender", logFile)));
    EXPECT_TRUE(fs::exists(logFile));
}

// A configuration is a few kilobytes; comments pad these to the bound and past it.
TEST_F(LoggingConfiguration, TakesNoFileOverItsBound) {
    constexpr size_t kMaxBytes = size_t{1} << 20;
    const std::string properties = WithMark(Properties(L"FileAppender", m_log));
    const std::string comment = "\r\n#" + std::string(kMaxBytes - properties.size() - 3, '.');
    Configure(properties + comment + "x");
    EXPECT_FALSE(fs::exists(m_log)) << "one past the bound";
    Configure(properties + comment);
    EXPECT_TRUE(fs::exists(m_log)) << "at the bound";
}

TEST_F(LoggingConfiguration, StopsReadingAtMalformedUtf8) {
    Configure(WithMark(Properties(L"FileAppender", m_log)) + "\xC3(\nlog4cplus.rootLogger=OFF\n");
    EXPECT_TRUE(kLog.isEnabledFor(SLogLevel::Info));
    EXPECT_FALSE(kLog.isEnabledFor(SLogLevel::Debug));
}

TEST_F(LoggingConfiguration, SkipsAFileOnlyWhileItIsUnchanged) {
    // This appender empties its file whenever it is set up.
    const std::string properties = WithMark(Properties(L"FileAppender", m_log));
    Configure(properties);
    kLog.info(L"first");
    Configure(properties);
    kLog.info(L"second");
    EXPECT_EQ(Contents(m_log), Utf16(L"first\r\nsecond\r\n"));

    Configure(properties + "log4cplus.logger.Test=TRACE");
    kLog.trace(L"third");
    EXPECT_EQ(Contents(m_log), Utf16(L"third\r\n"));
}

TEST_F(LoggingConfiguration, PrintsNothingWithoutAFileOrAnAppender) {
    std::wostringstream console;
    auto* const output = std::wcout.rdbuf(console.rdbuf());
    auto* const errors = std::wcerr.rdbuf(console.rdbuf());
    testing::internal::CaptureStderr();

    CloseLogs();
    kLog.error(L"unheard");
    Configure("[ROLLFILE]\r\nlog4cplus.appender.file.File=x.log\r\nlog4cplus.rootLogger=INFO, missing\r\n");
    kLog.error(L"unheard");

    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    std::wcout.rdbuf(output);
    std::wcerr.rdbuf(errors);
    EXPECT_EQ(console.str(), L"");
}

TEST_F(LoggingConfiguration, SurvivesThreadsThatConfigureAndLogAtOnce) {
    Configure(WithMark(Properties(L"RollingFileAppender", m_log)));
    {
        std::vector<std::jthread> threads;
        for (int thread = 0; thread < 4; ++thread) {
            threads.emplace_back([&, thread] {
                for (int round = 0; round < 50; ++round) {
                    CloseLogs();
                    ConfigureLogging(m_file.wstring());
                    GetLogger(FormatString(L"Test%d_%d", thread, round)).log(SLogLevel::Info, "", "", 0, L"line");
                }
            });
        }
    }
    kLog.info(L"line");
    const std::string contents = Contents(m_log);
    std::string wholeLines = Utf16(L"line\r\n");
    while (wholeLines.size() < contents.size()) {
        wholeLines += Utf16(L"line\r\n");
    }
    EXPECT_TRUE(contents == wholeLines);
}

}  // namespace
}  // namespace QuorvelFramework
