// The library's logging: where its configuration lives, and the tracer of device operations.
#pragma once

#include "Cmn/Common/SLogger.h"

namespace deviceiolib {

inline constexpr QuorvelFramework::SLogChannel kLog{L"DeviceIOLib"};

inline constexpr wchar_t kTimedOutMessage[] = L"Request timed out.Device is offline or Cable unplugged";

// Configures the whole process's logging from DeviceIOLibConfig.cfg, after pointing that file's appender at a log
// beside it. Users turn this on by making the folder DeviceIOLib in their application data.
void SetUpLogging();

// Traces the entry and exit of one operation: `const MethodLogger method(__PRETTY_FUNCTION__);`.
class MethodLogger {
public:
    explicit MethodLogger(const char* signature);
    MethodLogger(const MethodLogger&) = delete;
    MethodLogger& operator=(const MethodLogger&) = delete;
    ~MethodLogger();

    // These report under the operation's name, also when a function that several operations share calls them.
    template <class... Args>
    void Info(QuorvelFramework::SLogFormat format, const Args&... args) const {
        format.signature = m_signature;
        kLog.info(format, args...);
    }

    template <class... Args>
    void Error(QuorvelFramework::SLogFormat format, const Args&... args) const {
        format.signature = m_signature;
        kLog.error(format, args...);
    }

private:
    const char* m_signature;
};

}  // namespace deviceiolib
