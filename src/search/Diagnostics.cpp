#include "search/Diagnostics.h"

#include <iterator>

#include "Cmn/Common/Format.h"
#include "Cmn/Common/SLogger.h"
#include "platform/Windows.h"

namespace search {
namespace {

void WriteTime(const wchar_t* subject, const wchar_t* moment) {
    SYSTEMTIME now;
    GetSystemTime(&now);
    wchar_t line[256];
    QuorvelFramework::FormatStringN(line, std::size(line), L"%ts %ts time :  %02d: %02d: %02d: %02d", subject, moment,
                                    now.wHour, now.wMinute, now.wSecond, now.wMilliseconds);
    OutputDebugStringW(line);
}

}  // namespace

void ReloadLoggingConfiguration() {
    QuorvelFramework::ConfigureLogging(L"./WinDebugAndFile.cfg");
}

DebuggerTimes::DebuggerTimes(const wchar_t* subject) : m_subject(subject) {
    WriteTime(m_subject, L"start");
}

DebuggerTimes::~DebuggerTimes() {
    WriteTime(m_subject, L"end");
}

}  // namespace search
