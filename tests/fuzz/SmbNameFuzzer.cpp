// Names convert within their buffers under all options, and valid UTF-8 keeps all its bytes when none is given.
// The first byte holds the options and the second the room for the output.
#include <algorithm>
#include <cstdlib>

#include "smbport/netsmb/Charset.h"
#include "smbport/netsmb/ControlRecords.h"
#include "smbport/netsmb/NetBiosPackets.h"

namespace {

using namespace smb;

void ConvertInto(size_t room, ByteView input, unsigned options) {
    std::vector<char> narrow(room);
    Bytes wide(room);
    for (const bool unicode : {false, true}) {
        std::string_view text = platform::AsText(input);
        std::span<uint8_t> output = wide;
        smb_string_to_wire(text, output, options, unicode);
        TakeServerString(input, unicode);
    }
    if (utf16_to_utf8_len(narrow, input, options) > room) {
        std::abort();
    }
}

// Combining characters may change places.
void CheckRoundTrip(std::string_view text) {
    const Bytes units = utf8_to_utf16z(text, kNoTerminator);
    std::string back(text.size(), '\0');
    back.resize(utf16_to_utf8_len(back, units, kNoTerminator));
    text = text.substr(0, text.find('\0'));
    if (!units.empty() && !std::is_permutation(back.begin(), back.end(), text.begin(), text.end())) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) {
        return 0;
    }
    const ByteView input(data + 2, size - 2);
    ConvertInto(data[1], input, data[0]);
    CheckRoundTrip(platform::AsText(input));
    if (const Bytes address = smbp_copy_address(input); address.size() >= sizeof(NetBiosAddress)) {
        HostOf(address);
        EncodedNameOf(address);
    }
    return 0;
}
