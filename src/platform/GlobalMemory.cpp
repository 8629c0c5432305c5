#include "platform/GlobalMemory.h"

#include <algorithm>

namespace platform {
namespace {

GlobalBlock Copy(ByteView bytes, size_t blockSize) {
    GlobalBlock block(GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, blockSize));
    if (block) {
        std::copy(bytes.begin(), bytes.end(), static_cast<uint8_t*>(block.Get()));
    }
    return block;
}

}  // namespace

GlobalBlock CopyToGlobal(ByteView bytes) {
    return Copy(bytes, std::max<size_t>(bytes.size(), 1));
}

GlobalBlock CopyToGlobal(std::wstring_view text) {
    return Copy(AsBytes(text), (text.size() + 1) * sizeof(wchar_t));
}

}  // namespace platform
