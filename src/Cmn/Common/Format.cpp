#include "Cmn/Common/Format.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "Cmn/Common/Digits.h"
#include "Cmn/Common/TextConversion.h"

namespace QuorvelFramework {
namespace {

constexpr std::wstring_view kConversions = L"diuoOxXpcsf";
constexpr std::size_t kDefaultPrecision = 6;
constexpr std::size_t kMaxFieldSize = 0xFFFF;

// What stands between a "%" and its conversion character.
struct Options {
    bool leftJustify = false;
    bool forceSign = false;
    bool alternative = false;
    bool padWithZeros = false;
    std::size_t width = 0;
    std::optional<std::size_t> precision;
    bool prefixT = false;
    bool prefixL = false;
};

// A converted argument before padding. The sign is apart because zeros go between it and the text.
struct Field {
    std::wstring text;
    std::wstring_view sign;
};

bool Consume(std::wstring_view& format, wchar_t character) {
    if (!format.starts_with(character)) {
        return false;
    }
    format.remove_prefix(1);
    return true;
}

std::optional<std::size_t> ConsumeNumber(std::wstring_view& format) {
    std::optional<std::size_t> number;
    for (; !format.empty(); format.remove_prefix(1)) {
        const auto digit = DigitValue(format.front(), 10);
        if (!digit) {
            break;
        }
        number = std::min(number.value_or(0) * 10 + *digit, kMaxFieldSize);
    }
    return number;
}

Options ConsumeOptions(std::wstring_view& format) {
    Options options;
    options.leftJustify = Consume(format, L'-');
    options.forceSign = Consume(format, L'+');
    options.alternative = Consume(format, L'#');
    options.padWithZeros = format.starts_with(L'0');
    options.width = ConsumeNumber(format).value_or(0);
    while (Consume(format, L'.')) {
        // A further point starts a precision that was given anew at 0.
        if (const auto precision = ConsumeNumber(format); precision || options.precision) {
            options.precision = precision.value_or(0);
        }
    }
    options.prefixT = Consume(format, L't');
    options.prefixL = Consume(format, L'l');
    return options;
}

std::wstring_view SignOf(bool negative, const Options& options) {
    if (negative) {
        return L"-";
    }
    return options.forceSign ? L"+" : L"";
}

// Zero never has a sign.
Field Decimal(std::uint32_t magnitude, bool negative, const Options& options) {
    return {ToDigits(magnitude, 10), magnitude != 0 ? SignOf(negative, options) : L""};
}

// The prefix is padded as part of the text, so zeros go in front of it.
Field Prefixed(const wchar_t* prefix, const std::wstring& digits, const Options& options) {
    return {options.alternative ? prefix + digits : digits};
}

void CarryOne(std::wstring& digits) {
    for (auto digit = digits.rbegin(); digit != digits.rend(); ++digit) {
        if (*digit == L'9') {
            *digit = L'0';
        } else if (*digit != L'.') {
            ++*digit;
            return;
        }
    }
    digits.insert(digits.begin(), L'1');
}

// A precision of 0 cuts the fraction off; any other rounds the last digit half up.
Field FixedPoint(double value, const Options& options) {
    double whole = 0;
    double fraction = std::modf(std::fabs(value), &whole);
    std::wstring text = std::to_wstring(whole);
    text.resize(std::min(text.size(), text.find_first_of(L".,")));

    const std::size_t precision = options.precision.value_or(kDefaultPrecision);
    if (precision > 0 && std::isfinite(value)) {
        text += L'.';
        for (std::size_t place = 1; place < precision; ++place) {
            fraction = std::modf(fraction * 10, &whole);
            text += static_cast<wchar_t>(L'0' + static_cast<int>(whole));
        }
        const double hundredths = fraction * 100;
        const int last = (static_cast<int>(hundredths) + 5) / 10;
        if (last == 10) {
            CarryOne(text);
        }
        text += static_cast<wchar_t>(L'0' + last % 10);
    }
    return {text, SignOf(value < 0, options)};
}

// A text ends at its first zero, and one that the code page cannot convert is empty.
std::wstring Terminated(std::wstring_view text) {
    return std::wstring(text.substr(0, text.find(L'\0')));
}

std::wstring Widened(std::string_view text) {
    std::wstring wide;
    MultiByteToWide(wide, text.substr(0, text.find('\0')));
    return wide;
}

Field Character(std::uint32_t value, const Options& options) {
    if (options.prefixT || options.prefixL) {
        return {Terminated(std::wstring(1, static_cast<wchar_t>(value)))};
    }
    return {Widened(std::string(1, static_cast<char>(value)))};
}

Field Text(const FormatArgument& argument, const Options& options) {
    if (argument.kind == FormatArgument::Kind::NullText && options.prefixL && !options.prefixT) {
        return {L"(null)"};
    }
    if (argument.kind == FormatArgument::Kind::NarrowText) {
        return {Widened(argument.narrowText)};
    }
    return {Terminated(argument.wideText)};
}

Field Convert(wchar_t conversion, const FormatArgument& argument, const Options& options) {
    const std::uint32_t number = argument.integer;
    switch (conversion) {
        case L'd':
        case L'i': {
            const bool negative = static_cast<std::int32_t>(number) < 0;
            return Decimal(negative ? 0U - number : number, negative, options);
        }
        case L'u':
            return Decimal(number, false, options);
        case L'x':
        case L'p':
            return Prefixed(L"0x", ToDigits(number, 16), options);
        case L'X':
            return Prefixed(L"0X", ToDigits(number, 16, true), options);
        case L'o':
        case L'O':
            return Prefixed(L"0", ToDigits(number, 8), options);
        case L'c':
            return Character(number, options);
        case L's':
            return Text(argument, options);
        default:
            return FixedPoint(argument.real, options);
    }
}

// A left-justified field with the "0" flag is filled with zeros on the right.
void AppendPadded(std::wstring& out, const Field& field, const Options& options) {
    const std::size_t length = field.sign.size() + field.text.size();
    const std::wstring fill(options.width - std::min(length, options.width), options.padWithZeros ? L'0' : L' ');
    if (options.leftJustify) {
        out.append(field.sign).append(field.text).append(fill);
    } else if (options.padWithZeros) {
        out.append(field.sign).append(fill).append(field.text);
    } else {
        out.append(fill).append(field.sign).append(field.text);
    }
}

}  // namespace

SString FormatStringV(std::wstring_view format, FormatArguments arguments) {
    SString out;
    auto argument = arguments.begin();
    while (!format.empty()) {
        // Of "%%" the first is dropped and the second copied.
        if (!Consume(format, L'%') || format.starts_with(L'%')) {
            out.push_back(format.front());
            format.remove_prefix(1);
            continue;
        }
        const Options options = ConsumeOptions(format);
        if (format.empty()) {
            break;
        }
        const wchar_t conversion = format.front();
        format.remove_prefix(1);
        if (kConversions.find(conversion) == std::wstring_view::npos) {
            out.append({L'%', conversion});
            continue;
        }
        const FormatArgument value = argument != arguments.end() ? *argument++ : FormatArgument();
        AppendPadded(out, Convert(conversion, value, options), options);
    }
    return out;
}

int FormatStringV(wchar_t* buffer, std::size_t count, std::wstring_view format, FormatArguments arguments) {
    if (count == 0) {
        return 0;
    }
    const std::size_t written = FormatStringV(format, arguments).copy(buffer, count - 1);
    buffer[written] = L'\0';
    return static_cast<int>(written);
}

SString HexDump(std::span<const std::uint8_t> bytes, std::size_t maxShown) {
    SString dump = FormatString(L"%u bytes:", bytes.size());
    for (const std::uint8_t byte : bytes.first(std::min(bytes.size(), maxShown))) {
        dump += FormatString(L" %02x", byte);
    }
    if (bytes.size() > maxShown) {
        dump += L"...";
    }
    return dump;
}

}  // namespace QuorvelFramework
