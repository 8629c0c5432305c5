// Whatever a USB driver answers, the texts read from it fit into the answer and hold no terminator.
#include <cstdlib>

#include "Cmn/USBSDK/Inner/DriverAnswers.h"

namespace {

template <typename Text>
void RequireWithin(const Text& text, size_t room) {
    if (text.size() > room || text.find(typename Text::value_type{}) != Text::npos) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace QuorvelFramework::USBSDK::Inner;
    const platform::ByteView answer(data, size);
    ParsePortConnection(answer);
    ParsePortCount(answer);
    RequireWithin(ParseStringDescriptor(answer), size / 2);
    for (const SNameRecord record : {SNameRecord::RootHub, SNameRecord::Port}) {
        RequireWithin(ParseName(answer, record), size / 2);
        if (ParseNameRecordSize(answer, record) > kMaxNameRecordSize) {
            std::abort();
        }
    }
    ParseDeviceIdSize(answer);
    RequireWithin(ParseDeviceId(answer, true), size);
    RequireWithin(ParseDeviceId(answer, false), size);
    return 0;
}
