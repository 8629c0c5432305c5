#include "Cmn/Common/Logging/LoggerRegistry.h"

#include <log4cplus/helpers/loglog.h>

namespace QuorvelFramework::Inner {

LoggerRegistry::LoggerRegistry() {
    log4cplus::initialize();
    // The library would complain on the host's standard error that it has no appenders.
    log4cplus::helpers::getLogLog().setQuietMode(true);
}

LoggerRegistry& LoggerRegistry::Instance() {
    static LoggerRegistry registry;
    return registry;
}

const SLoggerImpl& LoggerRegistry::find(std::wstring_view name) {
    const SCriticalSectionLock lock(m_lock);
    if (const auto entry = m_loggers.find(name); entry != m_loggers.end()) {
        return entry->second;
    }
    const std::wstring key(name);
    return m_loggers.try_emplace(key, key).first->second;
}

}  // namespace QuorvelFramework::Inner
