#include "deviceiolib/Logging.h"

#include <filesystem>
#include <mutex>
#include <string_view>

#include "platform/Files.h"

#include <shlobj.h>

namespace deviceiolib {
namespace {

constexpr QuorvelFramework::SLogChannel kTraceLog{L"AlertCustomMonitor"};

// Whether the file may take a line with this value and still be read: it may be written in UTF-16, and it may lack the
// section and the key, which then come with their brackets, equals sign and line ends.
bool StaysReadableWith(const std::wstring& propertyFile, std::wstring_view section, std::wstring_view key,
                       std::wstring_view value) {
    constexpr size_t kPunctuation = std::char_traits<wchar_t>::length(L"[]\r\n=\r\n");
    constexpr size_t kRead = QuorvelFramework::kMaxLoggingConfigurationBytes;
    std::error_code error;
    const auto size = std::filesystem::file_size(propertyFile, error);
    const size_t added = sizeof(wchar_t) * (section.size() + key.size() + value.size() + kPunctuation);
    return error ? !std::filesystem::exists(propertyFile, error) : added <= kRead && size <= kRead - added;
}

void PointAppenderAt(const std::wstring& logFile, const std::wstring& propertyFile) {
    constexpr wchar_t kSection[] = L"ROLLFILE";
    constexpr wchar_t kKey[] = L"log4cplus.appender.file.File";
    static std::mutex writing;
    const std::lock_guard lock(writing);

    // This runs for every request, and rewriting the file costs more than the request does.
    wchar_t present[2 * MAX_PATH] = {};
    GetPrivateProfileStringW(kSection, kKey, L"", present, std::size(present), propertyFile.c_str());
    // A user's file that the line would carry past what is read is left alone, and goes on logging where it says.
    if (present != logFile && StaysReadableWith(propertyFile, kSection, kKey, logFile)) {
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
