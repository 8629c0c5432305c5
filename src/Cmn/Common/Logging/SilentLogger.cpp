// The loggers of the native builds, which have no log library: every logger is the null one, and nothing is logged.
#include "Cmn/Common/SLogger.h"

namespace QuorvelFramework {
inline namespace Logger {

SLogger GetLogger(std::wstring_view /*name*/) noexcept {
    return {};
}

bool SLogger::isEnabledFor(SLogLevel /*level*/) const noexcept {
    return false;
}

void SLogger::logV(SLogLevel /*level*/, const char* /*file*/, const char* /*function*/, int /*line*/,
                   std::wstring_view /*format*/, FormatArguments /*arguments*/) const noexcept {}

void SLogChannel::logV(SLogLevel /*level*/, const SLogFormat& /*format*/,
                       FormatArguments /*arguments*/) const noexcept {}

}  // namespace Logger
}  // namespace QuorvelFramework
