// This computer's own address, from which the dialog proposes what to search.
#pragma once

#include <string>

namespace devicelist {

// The first IPv4 address of the computer's name; empty when it has none.
std::wstring GetLocalIPAddress();

}  // namespace devicelist
