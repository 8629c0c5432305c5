// Collects what every logger writes, at all levels, for as long as it lives.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Cmn/Common/SLogger.h"

class LogCapture {
public:
    struct Entry {
        std::wstring logger;
        int libraryLevel;
        std::wstring message;
        std::wstring file;
        std::wstring function;
        int line;
    };

    LogCapture();
    ~LogCapture();

    std::vector<Entry> entries() const;
    std::vector<std::wstring> lines() const;

    // Whether any message has this text in it.
    bool contains(std::wstring_view text) const;
    bool contains(QuorvelFramework::SLogLevel level, std::wstring_view text) const;

private:
    class Attachment;
    std::unique_ptr<Attachment> m_attachment;
};
