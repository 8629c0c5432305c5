// The variable in which a host receives a block from the DLL. It gives the block to FreeData, and checks that this
// works.
#pragma once

#include <gtest/gtest.h>
#include <scoutwin.h>

#include <string>

#include "e2e/support/Document.h"

namespace e2e {

class Block {
public:
    Block() = default;
    Block(const Block&) = delete;
    Block& operator=(const Block&) = delete;
    ~Block() {
        if (m_block != nullptr) {
            EXPECT_EQ(FreeData(&m_block), SCOUTWIN_OK);
        }
    }

    // What it holds is left in place: the exports free an earlier result themselves.
    HGLOBAL* Variable() { return &m_block; }

    bool IsNull() const { return m_block == nullptr; }
    size_t Size() const { return GlobalSize(m_block); }
    std::wstring Text() const { return IsNull() ? L"" : static_cast<const wchar_t*>(m_block); }

    Element Document() const { return ParseDocument(Text()); }

    // One field of each device; nothing for no block.
    lab::Strings Each(const std::string& field) const {
        return IsNull() ? lab::Strings() : Document().Each("device", field);
    }

private:
    HGLOBAL m_block = nullptr;
};

}  // namespace e2e
