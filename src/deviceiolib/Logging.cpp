#include "deviceiolib/Logging.h"

#include <mutex>

#include "platform/Files.h"

#include <shlobj.h>

namespace deviceiolib {
namespace {

constexpr QuorvelFramework::SLogChannel kTraceLog{L"AlertCustomMonitor"};

void PointAppenderAt(const std::wstring& logFile, const std::wstring& propertyFile) {
    constexpr wchar_t kSection[] = L"ROLLFILE";
    constexpr wchar_t kKey[] = L"log4cplus.appender.file.File";
    static std::mutex writing;
    const std::lock_guard lock(writing);

    // This runs for every request, and rewriting the file costs more than the request does.
    wchar_t present[2 * MAX_PATH] = {};
    GetPrivateProfileStringW(kSection, kKey, L"", present, std::size(present), propertyFile.c_str());
    if (present != logFile) {
        WritePrivateProfileStringW(kSection, kKey, logFile.c_str(), propertyFile.c_str());
    }
}

}  // namespace

void SetUpLogging() {
    static const std::wstring folder = platform::SpecialFolder(CSIDL_APPDATA).native() + L"\\DeviceIOLib";
    const std::wstring propertyFile = folder + L"\\DeviceIOLibConfig.cfg";
    if (GetFileAttributesW(folder.c_str()) != INVALID_FILE_ATTRIBUTES) {
        PointAppenderAt(folder + L"\\DeviceIOLib.log", propertyFile);
    }
    QuorvelFramework::ConfigureLogging(propertyFile);
}

MethodLogger::MethodLogger(const char* signature) : m_signature(signature) {
    kTraceLog.trace(L"ENTER: %s", m_signature);
}

MethodLogger::~MethodLogger() {
    kTraceLog.trace(L"EXIT: %s", m_signature);
}

}  // namespace deviceiolib
