// Makes up a value of any described type, and writes one out as text, both by walking its records.
#pragma once

#include <random>
#include <string>

#include "smbport/rpc/NdrStream.h"

namespace rpc::test {

// Every pointer leads somewhere, every count is right, and every union holds one of its arms.
std::byte* MakeSample(const TypeInfo& type, NdrHeap& heap, std::mt19937& random);

// Of an operation, only the parameters that travel in the direction.
std::string Render(const TypeInfo& type, const std::byte* value, Direction direction);

// An empty parameter block, but for the buffer sizes that a receiver must know beforehand.
std::byte* MakeReceiver(const TypeInfo& type, const std::byte* sent, NdrHeap& heap);

}  // namespace rpc::test
