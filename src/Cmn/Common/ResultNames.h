// The look-up behind the functions that name result codes in log lines.
#pragma once

#include <cstddef>
#include <span>

namespace QuorvelFramework {

// `names` lists the codes from 0 upwards.
template <class Result>
constexpr const wchar_t* ResultName(std::span<const wchar_t* const> names, Result result) {
    const auto index = static_cast<std::size_t>(result);
    return index < names.size() ? names[index] : L"UNDEFINED";
}

}  // namespace QuorvelFramework
