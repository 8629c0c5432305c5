// The framework's wide and 8-bit strings, with their comparison and search functions. They are standard strings that
// also take a null pointer as an empty text, so they mix freely with std::wstring and std::string.
#pragma once

#include <concepts>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "Cmn/Common/TextConversion.h"

namespace QuorvelFramework {

enum class SCompareMode { Ordinal = 0, NoCase = 1 };

// Every comparison answers exactly -1, 0 or 1. Case is folded in the current locale.
int CompareStrings(std::wstring_view left, std::wstring_view right, SCompareMode mode);
int CompareOrdinal(std::wstring_view left, std::wstring_view right);
int CompareNoCase(std::wstring_view left, std::wstring_view right);
int CompareNoCaseN(std::wstring_view left, std::wstring_view right, std::size_t count);

// The first match inside `text`, or null. An empty part matches at the start of any text but an empty one.
const wchar_t* FindSubstringNoCase(std::wstring_view text, std::wstring_view part);

// Removes blanks, tabs and double quotes from both ends.
void TrimBlanksAndQuotes(std::wstring& text);

template <class Char>
class SBasicString : public std::basic_string<Char> {
    using Base = std::basic_string<Char>;
    using View = std::basic_string_view<Char>;

public:
    using Base::append;
    using Base::assign;
    using Base::Base;
    using Base::compare;
    using Base::operator+=;

    SBasicString() = default;
    SBasicString(const Char* text) : Base(viewOf(text)) {}
    SBasicString(View text) : Base(text) {}
    SBasicString(Base text) : Base(std::move(text)) {}

    // Wide text from UTF-8; empty when that is malformed.
    template <std::same_as<char> Byte>
    requires std::same_as<Char, wchar_t>
    explicit SBasicString(const Byte* utf8) { UTF8ToWide(*this, utf8); }

    bool isNull() const { return this->empty(); }
    bool isEmpty() const { return this->empty() || this->front() == Char{}; }

    // The text from `position` on; empty beyond its end.
    const Char* c_str(std::size_t position = 0) const {
        return Base::c_str() + (position < this->size() ? position : this->size());
    }

    bool assign(const Char* text) {
        Base::assign(viewOf(text));
        return true;
    }

    bool assign(const Char* text, std::size_t count) {
        if (text == nullptr) {
            return false;
        }
        Base::assign(text, count);
        return true;
    }

    bool assign(const SBasicString& other, std::size_t position) {
        return position <= other.size() && assign(other.c_str(position), other.size() - position);
    }

    SBasicString& append(const Char* text) {
        Base::append(viewOf(text));
        return *this;
    }

    SBasicString& operator+=(const Char* text) { return append(text); }

    int compare(std::size_t position, const SBasicString& other, SCompareMode mode) const {
        return CompareStrings(c_str(position), other.c_str(), mode);
    }

    int compare(const SBasicString& other, SCompareMode mode) const { return compare(0, other, mode); }

private:
    static View viewOf(const Char* text) { return text != nullptr ? View(text) : View(); }
};

using SString = SBasicString<wchar_t>;
using SNarrowString = SBasicString<char>;

}  // namespace QuorvelFramework

template <class Char>
struct std::hash<QuorvelFramework::SBasicString<Char>> : std::hash<std::basic_string<Char>> {};
