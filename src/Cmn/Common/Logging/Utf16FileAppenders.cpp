#include "Cmn/Common/Logging/Utf16FileAppenders.h"

#include <log4cplus/fileappender.h>
#include <log4cplus/spi/factory.h>

#include <locale>
#include <memory>

#include "platform/Bytes.h"

namespace QuorvelFramework::Inner {
namespace {

using log4cplus::helpers::Properties;

// Writes each code unit low byte first, and a line feed as CR LF. It cannot read.
class ucs2_conversion : public std::codecvt<wchar_t, char, std::mbstate_t> {
protected:
    result do_out(state_type& /*state*/, const wchar_t* from, const wchar_t* fromEnd, const wchar_t*& fromNext,
                  char* to, char* toEnd, char*& toNext) const override {
        toNext = to;
        for (fromNext = from; fromNext != fromEnd; ++fromNext) {
            const auto units = *fromNext == L'\n' ? kLineEnd : std::wstring_view(fromNext, 1);
            const std::string_view bytes = platform::AsText(platform::AsBytes(units));
            if (std::ssize(bytes) > toEnd - toNext) {
                return partial;
            }
            toNext += bytes.copy(toNext, bytes.size());
        }
        return ok;
    }

    result do_unshift(state_type& /*state*/, char* to, char* /*toEnd*/, char*& toNext) const override {
        toNext = to;
        return noconv;
    }

    int do_encoding() const noexcept override { return 0; }
    bool do_always_noconv() const noexcept override { return false; }
    int do_max_length() const noexcept override { return static_cast<int>(kLineEnd.size() * sizeof(wchar_t)); }

private:
    static constexpr std::wstring_view kLineEnd = L"\r\n";
};

Properties InBinaryMode(Properties properties) {
    properties.setProperty(L"TextMode", L"Binary");
    return properties;
}

template <class Appender>
class Utf16Appender : public Appender {
public:
    explicit Utf16Appender(const Properties& properties) : Appender(InBinaryMode(properties)) {
        // The locale takes the facet over.
        this->imbue(std::locale(this->getloc(), std::make_unique<ucs2_conversion>().release()));
    }

protected:
    // After a roll-over or an error the library opens the file in text mode, which would tear the line feeds apart.
    void open(std::ios_base::openmode mode) override { Appender::open(mode | std::ios_base::binary); }
};

template <class Appender>
void Substitute(const std::wstring& libraryName, Properties& properties) {
    using Factory = log4cplus::spi::FactoryTempl<Utf16Appender<Appender>, log4cplus::spi::AppenderFactory>;
    const std::wstring twinName = libraryName + L"/UTF-16";

    auto& factories = log4cplus::spi::getAppenderFactoryRegistry();
    if (!factories.exists(twinName)) {
        factories.put(std::make_unique<Factory>(twinName.c_str()));
    }
    for (const std::wstring& key : properties.propertyNames()) {
        if (properties.getProperty(key) == libraryName) {
            properties.setProperty(key, twinName);
        }
    }
}

}  // namespace

void UseUtf16FileAppenders(Properties& properties) {
    Substitute<log4cplus::FileAppender>(L"log4cplus::FileAppender", properties);
    Substitute<log4cplus::RollingFileAppender>(L"log4cplus::RollingFileAppender", properties);
    Substitute<log4cplus::DailyRollingFileAppender>(L"log4cplus::DailyRollingFileAppender", properties);
    Substitute<log4cplus::TimeBasedRollingFileAppender>(L"log4cplus::TimeBasedRollingFileAppender", properties);
}

}  // namespace QuorvelFramework::Inner
