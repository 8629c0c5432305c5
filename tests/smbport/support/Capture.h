// Records the lab's loop-back traffic, and has tshark decode it.
#pragma once

#include "lab/Lab.h"

namespace smbtest {

class Capture {
public:
    // Recording has begun when this returns.
    Capture();

    // A line for each packet so far that matches the display filter, with the fields separated by tabs. The protocols
    // that are left undecoded are shown as the bytes that they carry.
    lab::Strings Decode(const std::string& filter, const lab::Strings& fields = {"_ws.col.Info"},
                        const lab::Strings& undecoded = {}) const;

private:
    void Flush() const;

    std::string m_file;
    lab::Process m_recorder;
};

}  // namespace smbtest
