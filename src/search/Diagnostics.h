// What support staff look at when a search misbehaves: the log, and timing lines in the debugger's output.
#pragma once

namespace search {

// Reads WinDebugAndFile.cfg beside the DLL. Searches call this often, so that logging can be switched on in a host
// that is already running.
void ReloadLoggingConfiguration();

// The same for each device of a search, which there may be thousands of: at most every kDeviceReloadIntervalMs, and
// otherwise nothing. Under Wine each look for the file is a round trip to its server, about 0.1 ms a device.
void ReloadLoggingConfigurationNowAndThen();
inline constexpr unsigned kDeviceReloadIntervalMs = 250;

// Writes "<subject> start time : ..." when it is made and "<subject> end time : ..." when it goes, in UTC.
class DebuggerTimes {
public:
    explicit DebuggerTimes(const wchar_t* subject);
    DebuggerTimes(const DebuggerTimes&) = delete;
    DebuggerTimes& operator=(const DebuggerTimes&) = delete;
    ~DebuggerTimes();

private:
    const wchar_t* m_subject;
};

}  // namespace search
