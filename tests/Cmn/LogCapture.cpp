/*
 * Gathers log events in memory through an appender attached to the log4cplus root logger, which
 * child loggers pass their events up to unless their additivity is off. While the attachment
 * lives, the root level is TRACE; its end detaches the appender and puts the former level back.
 * Each query copies the entries under a lock and searches that copy, so other threads may go on
 * logging meanwhile.
 */
#include "Cmn/LogCapture.h"

#include <log4cplus/appender.h>
#include <log4cplus/logger.h>
#include <log4cplus/spi/loggingevent.h>

#include <algorithm>
#include <mutex>

namespace {

class CollectingAppender : public log4cplus::Appender {
public:
    // log4cplus needs this call in the most derived destructor: it calls close(), which is virtual
    // and no longer reaches this class once the base destructor runs.
    ~CollectingAppender() override { destructorImpl(); }

    void close() override {}

    std::vector<LogCapture::Entry> entries() const {
        const std::lock_guard lock(m_lock);
        return m_entries;
    }

protected:
    void append(const log4cplus::spi::InternalLoggingEvent& event) override {
        const std::lock_guard lock(m_lock);
        m_entries.push_back({event.getLoggerName(), event.getLogLevel(), event.getMessage(), event.getFile(),
                             event.getFunction(), event.getLine()});
    }

private:
    mutable std::mutex m_lock;
    std::vector<LogCapture::Entry> m_entries;
};

}  // namespace

class LogCapture::Attachment {
public:
    Attachment() {
        m_root.setLogLevel(log4cplus::TRACE_LOG_LEVEL);
        m_root.addAppender(m_owner);
    }

    ~Attachment() {
        m_root.removeAppender(m_owner);
        m_root.setLogLevel(m_levelBefore);
    }

    const CollectingAppender& appender() const { return static_cast<const CollectingAppender&>(*m_owner); }

private:
    log4cplus::Logger m_root = log4cplus::Logger::getRoot();
    // Declared after m_root, which it reads, and set before the constructor's body raises the
    // level.
    log4cplus::LogLevel m_levelBefore = m_root.getLogLevel();
    // The shared pointer counts references itself, so it takes the bare pointer over from
    // release().
    log4cplus::SharedAppenderPtr m_owner{std::make_unique<CollectingAppender>().release()};
};

LogCapture::LogCapture() : m_attachment(std::make_unique<Attachment>()) {}

LogCapture::~LogCapture() = default;

std::vector<LogCapture::Entry> LogCapture::entries() const {
    return m_attachment->appender().entries();
}

std::vector<std::wstring> LogCapture::lines() const {
    std::vector<std::wstring> messages;
    for (const Entry& entry : entries()) {
        messages.push_back(entry.message);
    }
    return messages;
}

bool LogCapture::contains(std::wstring_view text) const {
    return std::ranges::any_of(lines(), [&](const std::wstring& line) { return line.find(text) != line.npos; });
}

bool LogCapture::contains(QuorvelFramework::SLogLevel level, std::wstring_view text) const {
    return std::ranges::any_of(entries(), [&](const Entry& entry) {
        // The level must match exactly; a more severe message doesn't count.
        return entry.libraryLevel == LogLevelToLibraryLevel(level) && entry.message.find(text) != entry.message.npos;
    });
}
