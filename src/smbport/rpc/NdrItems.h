// The engine's outer half: places a queued item at the end of the stub data, with the counts that stand before it.
#pragma once

#include "smbport/rpc/NdrType.h"

namespace rpc {

// Pads the stub data, and gives the item its wire offset.
bool AlignItem(Reference& item);

bool OuterStep(Reference& item);

// Settles the count of a conformant array within a struct with the word that stands before that struct.
bool CheckConformance(const Reference& array);

}  // namespace rpc
