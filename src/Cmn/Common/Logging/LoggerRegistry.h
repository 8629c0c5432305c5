// The process-wide map from names to loggers. Entries stay until the module is unloaded.
#pragma once

#include <log4cplus/logger.h>

#include <map>
#include <string>

#include "Cmn/Common/SCriticalSection.h"
#include "Cmn/Common/SLogger.h"

namespace QuorvelFramework {

class Logger::SLoggerImpl {
public:
    explicit SLoggerImpl(const std::wstring& name) : m_logger(log4cplus::Logger::getInstance(name)) {}

    const log4cplus::Logger& library() const { return m_logger; }

private:
    log4cplus::Logger m_logger;
};

namespace Inner {

class LoggerRegistry {
public:
    static LoggerRegistry& Instance();

    const SLoggerImpl& find(std::wstring_view name);

    // Taken last of all the framework's locks.
    SCriticalSection& lock() { return m_lock; }

private:
    LoggerRegistry();

    SCriticalSection m_lock;
    std::map<std::wstring, SLoggerImpl, std::less<>> m_loggers;
};

}  // namespace Inner
}  // namespace QuorvelFramework
