#include "smbport/support/SambaServer.h"

#include <fstream>
#include <stdexcept>

namespace smbtest {
namespace {

bool IsListening(const char* port) {
    return !lab::Output({"ss", "-Hltn", "src", std::string("127.0.0.1:") + port}).empty();
}

}  // namespace

SambaServer::SambaServer(const std::string& settings) : m_files(lab::NewFolder()) {
    const std::filesystem::path folder = lab::NewFolder();
    const std::string home = lab::UnixPath(folder);
    m_configuration = home + "/smb.conf";

    // The lab has only one account of its own to give the user.
    std::ofstream(folder / "users", std::ios::binary) << "root = " << kUser << "\n";
    std::ofstream file(folder / "smb.conf", std::ios::binary);
    file << "[" << kShare << "]\npath = " << lab::UnixPath(m_files) << "\nread only = no\n[global]\n";
    for (const char* key : {"private dir", "lock directory", "state directory", "cache directory", "pid directory"}) {
        file << key << " = " << home << "\n";
    }
    file << "ncalrpc dir = " << home << "/ncalrpc\nlog file = " << home << "/log\nusername map = " << home << "/users\n"
         << "netbios name = " << kServerName << "\nworkgroup = " << kDomain << "\n"
         << "server min protocol = NT1\ninterfaces = 127.0.0.1\nbind interfaces only = yes\nload printers = no\n"
         << settings << "\n";
    file.close();

    const std::string password = std::string(kPassword) + "\n";
    lab::Output({"mkdir", "-p", "/run/samba"});
    lab::Output({"pdbedit", "-s", m_configuration, "--create", "--password-from-stdin", "root"}, password + password);
    Restart();
}

void SambaServer::Restart() {
    m_process.reset();
    lab::Eventually([] { return !IsListening("445"); });
    m_process.emplace(
        lab::Strings{"smbd", "--foreground", "--no-process-group", "--debug-stdout", "-s", m_configuration});
    if (!lab::Eventually([] { return IsListening("445") && IsListening("139"); }, std::chrono::seconds(90))) {
        throw std::runtime_error("smbd did not start: " + m_process->Output());
    }
}

}  // namespace smbtest
