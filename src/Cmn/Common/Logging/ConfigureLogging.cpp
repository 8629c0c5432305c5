#include <log4cplus/configurator.h>
#include <log4cplus/helpers/loglog.h>
#include <log4cplus/hierarchy.h>

#include <filesystem>
#include <optional>
#include <sstream>

#include "Cmn/Common/Logging/LoggerRegistry.h"
#include "Cmn/Common/Logging/Utf16FileAppenders.h"
#include "Cmn/Common/SLogger.h"
#include "platform/Files.h"
#include "platform/Text.h"

namespace QuorvelFramework {
namespace {

// The path counts too: the same bytes in another file are another configuration.
struct PropertyFile {
    std::filesystem::path path;
    platform::Bytes bytes;

    bool operator==(const PropertyFile&) const = default;
};

// A configuration of some dozens of lines takes a few kilobytes.

std::optional<PropertyFile> ReadPropertyFile(std::wstring_view name) {
    // No name is no file, not the current directory.
    if (name.empty()) {
        return std::nullopt;
    }
    std::error_code error;
    auto path = std::filesystem::absolute(name, error);
    auto contents = platform::ReadWholeFile(path, kMaxLoggingConfigurationBytes);
    if (!contents) {
        return std::nullopt;
    }
    return PropertyFile{std::move(path), std::move(contents.bytes)};
}

// The text up to the first malformed sequence.
std::wstring DecodeValidUtf8(std::string_view bytes) {
    constexpr std::size_t kLongestSequence = 4;
    std::wstring text;
    for (std::size_t length = 1; length <= std::min(bytes.size(), kLongestSequence); ++length) {
        if (const auto character = platform::FromUtf8(bytes.substr(0, length))) {
            text += *character;
            bytes.remove_prefix(length);
            length = 0;
        }
    }
    return text;
}

// The ANSI code page of the user's locale, which need not be the system's. A locale that has only Unicode has none,
// and then the system's stands in.
UINT UsersCodePage() {
    UINT codePage = 0;
    const int read = GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_IDEFAULTANSICODEPAGE | LOCALE_RETURN_NUMBER,
                                    reinterpret_cast<wchar_t*>(&codePage), sizeof(codePage) / sizeof(wchar_t));
    return read != 0 && codePage != 0 ? codePage : CP_ACP;
}

std::wstring DecodePropertyFile(std::string_view bytes) {
    constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
    if (bytes.starts_with(kUtf8Mark)) {
        return DecodeValidUtf8(bytes.substr(kUtf8Mark.size()));
    }
    return platform::Decode(bytes, UsersCodePage());
}

void ResetLoggers(log4cplus::Hierarchy& hierarchy) {
    // The library's reset closes appenders that other threads may be writing to. Removing one waits for them.
    hierarchy.getRoot().removeAllAppenders();
    for (log4cplus::Logger& logger : hierarchy.getCurrentLoggers()) {
        logger.removeAllAppenders();
    }
    hierarchy.resetConfiguration();
}

void Apply(const std::optional<PropertyFile>& file) {
    std::wistringstream text(file ? DecodePropertyFile(platform::AsText(file->bytes)) : std::wstring());
    const SCriticalSectionLock lock(Inner::LoggerRegistry::Instance().lock());
    log4cplus::helpers::Properties properties(text);
    Inner::UseUtf16FileAppenders(properties);

    // The library's own messages go to the host's console, so they appear only when the file asks for them.
    bool debugConfiguration = false;
    properties.getBool(debugConfiguration, L"log4cplus.configDebug");
    log4cplus::helpers::getLogLog().setQuietMode(!debugConfiguration);

    ResetLoggers(log4cplus::Logger::getDefaultHierarchy());
    log4cplus::PropertyConfigurator(properties).configure();
}

}  // namespace

void Logger::ConfigureLogging(std::wstring_view propertyFile) noexcept {
    static SCriticalSection configurationLock;
    static std::optional<PropertyFile> inForce;
    try {
        const SCriticalSectionLock lock(configurationLock);
        auto file = ReadPropertyFile(propertyFile);
        if (file != inForce) {
            inForce = std::move(file);
            Apply(inForce);
        }
    } catch (...) {
        // Logging is an aid; a configuration that cannot be applied must not fail the caller.
    }
}

}  // namespace QuorvelFramework
