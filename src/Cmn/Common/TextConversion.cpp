#include "Cmn/Common/TextConversion.h"

#include <optional>
#include <utility>

#include "platform/Text.h"

namespace QuorvelFramework {
namespace {

template <class Text>
bool AssignOrKeep(Text& out, std::optional<Text> converted) {
    if (!converted) {
        return false;
    }
    out = std::move(*converted);
    return true;
}

template <class Text>
bool AssignOrClear(Text& out, std::optional<Text> converted) {
    out.clear();
    return AssignOrKeep(out, std::move(converted));
}

}  // namespace

bool WideToMultiByte(std::string& out, std::wstring_view text) {
    return !text.empty() && AssignOrKeep(out, platform::ToAnsi(text));
}

bool MultiByteToWide(std::wstring& out, std::string_view text) {
    return !text.empty() && AssignOrKeep(out, platform::FromAnsi(text));
}

bool UTF8ToWide(std::wstring& out, std::string_view text) {
    return AssignOrClear(out, platform::FromUtf8(text));
}

bool WideToUTF8(std::string& out, std::wstring_view text) {
    return AssignOrClear(out, platform::ToUtf8(text));
}

bool WideToMultiByte(std::string& out, const wchar_t* text) {
    return text != nullptr && WideToMultiByte(out, std::wstring_view(text));
}

bool MultiByteToWide(std::wstring& out, const char* text) {
    return text != nullptr && MultiByteToWide(out, std::string_view(text));
}

bool UTF8ToWide(std::wstring& out, const char* text) {
    return text != nullptr && UTF8ToWide(out, std::string_view(text));
}

bool WideToUTF8(std::string& out, const wchar_t* text) {
    return text != nullptr && WideToUTF8(out, std::wstring_view(text));
}

}  // namespace QuorvelFramework
