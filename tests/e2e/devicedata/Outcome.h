// Calls an export that hands out a block, as a host does: copies the block, and gives it to FreeData.
#pragma once

#include <gtest/gtest.h>
#include <scoutwin.h>

#include <optional>
#include <string>
#include <utility>

namespace e2e {

// The result code, and the contents if there was a block.
using TextOutcome = std::pair<int, std::optional<std::wstring>>;
using BytesOutcome = std::pair<int, std::optional<std::string>>;

// Both take the export's arguments up to its outputs.
template <typename Export, typename... Arguments>
TextOutcome CallForText(Export function, Arguments... arguments) {
    HGLOBAL block = nullptr;
    TextOutcome outcome{function(arguments..., &block), std::nullopt};
    if (block != nullptr) {
        outcome.second = static_cast<const wchar_t*>(block);
        EXPECT_EQ(FreeData(&block), SCOUTWIN_OK);
    }
    return outcome;
}

template <typename Export, typename... Arguments>
BytesOutcome CallForBytes(Export function, Arguments... arguments) {
    BYTE* bytes = nullptr;
    int length = -1;
    BytesOutcome outcome{function(arguments..., &bytes, &length), std::nullopt};
    if (HGLOBAL block = bytes; block != nullptr) {
        outcome.second.emplace(static_cast<const char*>(block), length);
        EXPECT_EQ(FreeData(&block), SCOUTWIN_OK);
    }
    return outcome;
}

inline TextOutcome GotText(std::wstring text) {
    return {SCOUTWIN_OK, std::move(text)};
}

inline BytesOutcome GotBytes(std::string bytes) {
    return {SCOUTWIN_OK, std::move(bytes)};
}

inline TextOutcome NoText(int result) {
    return {result, std::nullopt};
}

inline BytesOutcome NoBytes(int result) {
    return {result, std::nullopt};
}

// The exports that go through the cache hand out a text even when they fail.
inline const TextOutcome kNoCachedText{SCOUTWIN_NO_DEVICE_DATA, L""};

}  // namespace e2e
