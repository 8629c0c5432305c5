// Texts on their way to and from the host, in fixed global memory.
#pragma once

#include <string_view>

#include "platform/GlobalMemory.h"

namespace devicelist {

// Throws std::bad_alloc.
platform::GlobalBlock MakeTextBlock(std::wstring_view text);

// Empty for null. It ends with the block if the host left the terminator out.
std::wstring_view TextOfBlock(HGLOBAL block);

// The host's variable for a result. It holds null or a block of an earlier call, which is freed when it is replaced.
// Without a variable, results are dropped.
class ResultVariable {
public:
    explicit ResultVariable(HGLOBAL* variable = nullptr) : m_variable(variable) {}

    void Clear() const;
    void Set(std::wstring_view text) const;

    // Null when there is none.
    const wchar_t* Text() const;

private:
    HGLOBAL* m_variable;
};

}  // namespace devicelist
