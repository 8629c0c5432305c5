// Debian's smbd in the lab, on ports 445 and 139 of 127.0.0.1. One runs at a time.
#pragma once

#include <optional>

#include "lab/Lab.h"

namespace smbtest {

constexpr char kServerName[] = "PRINTHOST";
constexpr char kDomain[] = "OFFICE";
constexpr char kUser[] = "tester";
constexpr char kPassword[] = "Paper-Jam-7";
// A writable disk share.
constexpr char kShare[] = "files";

class SambaServer {
public:
    // `settings` are lines for the [global] section; further sections, for shares, may follow them.
    explicit SambaServer(const std::string& settings = {});

    // Ends the server with all its connections, and starts it again.
    void Restart();

    // The folder behind kShare.
    const std::filesystem::path& Folder() const { return m_files; }

private:
    std::filesystem::path m_files;
    std::string m_configuration;
    std::optional<lab::Process> m_process;
};

}  // namespace smbtest
