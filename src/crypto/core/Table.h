// Look-up in the small constant tables of the crypto core.
#pragma once

#include <cstddef>

namespace crypto {

// The first row whose column has the value, or null.
template <class Row, std::size_t kRows, class Column, class Value>
constexpr const Row* FindRow(const Row (&table)[kRows], Column Row::*column, const Value& value) {
    for (const Row& row : table) {
        if (row.*column == value) {
            return &row;
        }
    }
    return nullptr;
}

}  // namespace crypto
