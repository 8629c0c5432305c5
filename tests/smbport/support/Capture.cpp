#include "smbport/support/Capture.h"

#include <sstream>
#include <stdexcept>

namespace smbtest {

Capture::Capture()
    : m_file(lab::UnixPath(lab::NewFolder()) + "/capture.pcap"),
      m_recorder(
          {"dumpcap", "-q", "-i", "lo", "-B", "32", "-f", "tcp port 445 or tcp port 139 or udp port 9", "-w", m_file}) {
    Flush();
}

// Packets reach the file late but in order, so all before a marker are there once the marker is.
void Capture::Flush() const {
    static int count = 0;
    const std::string marker = "marker-" + std::to_string(++count) + "-end";
    const std::string script = R"(echo "$1" > /dev/udp/127.0.0.1/9; sleep 0.1; grep -qa "$1" "$2")";
    if (!lab::Eventually(
            [&] {
                return lab::Run({"bash", "-c", script, "flush", marker, m_file}).status == 0;
            },
            std::chrono::seconds(90))) {
        throw std::runtime_error("nothing is being captured: " + m_recorder.Output());
    }
}

lab::Strings Capture::Decode(const std::string& filter, const lab::Strings& fields,
                             const lab::Strings& undecoded) const {
    Flush();
    lab::Strings command = {"tshark", "-n", "-r", m_file, "-Y", "tcp && (" + filter + ")", "-T", "fields"};
    for (const std::string& field : fields) {
        command.insert(command.end(), {"-e", field});
    }
    for (const std::string& protocol : undecoded) {
        command.insert(command.end(), {"--disable-protocol", protocol});
    }
    std::istringstream output(lab::Output(command));
    lab::Strings lines;
    for (std::string line; std::getline(output, line);) {
        lines.push_back(line);
    }
    return lines;
}

}  // namespace smbtest
