/*
 * Carries a test's commands to the lab's control port on the loopback address and brings back the
 * results. A command is a list of strings: Encode writes it, Exchange sends it over a connection
 * of its own, Decode reads the answer, and Call turns a reported failure into an exception. Run,
 * Output, Process and NewFolder all rest on that path. No connection outlives its call, so a
 * background program is known here only by the key that its start returned.
 */
#include "lab/Lab.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "platform/ScopeExit.h"

#ifdef _WIN32
#include "platform/Module.h"
#include "platform/Text.h"
#else
#include <arpa/inet.h>
#include <unistd.h>
#endif

namespace lab {
namespace {

constexpr uint16_t kControlPort = 7700;

std::string Exchange(const std::string& request) {
#ifdef _WIN32
    // Started for each call, so that tests of the product's own start-up see no reference of ours.
    WSADATA data;
    WSAStartup(MAKEWORD(2, 2), &data);
    const platform::ScopeExit cleanUp([] { WSACleanup(); });
    // Gives Winsock's function the POSIX name, so that the guard below compiles on both systems.
    const auto close = closesocket;
#endif
    const auto connection = socket(AF_INET, SOCK_STREAM, 0);
    // Declared after the Winsock guard and so run before it: the socket has to be closed while
    // Winsock is still up.
    const platform::ScopeExit closeConnection([&] { close(connection); });
    sockaddr_in address{.sin_family = AF_INET, .sin_port = htons(kControlPort)};
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(connection, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        static_cast<size_t>(send(connection, request.data(), request.size(), 0)) != request.size()) {
        throw std::runtime_error("the lab's control port does not answer");
    }
    std::string answer;
    std::array<char, 16384> buffer;
    // No total length precedes the answer; it ends when the other side closes the connection and
    // recv returns 0.
    for (long count = 0; (count = recv(connection, buffer.data(), buffer.size(), 0)) > 0;) {
        answer.append(buffer.data(), count);
    }
    return answer;
}

// Each string follows its length in bytes, so it may be empty or hold newlines: {"run", ""}
// becomes "2\n3\nrun0\n".
std::string Encode(const Strings& strings) {
    std::string encoded = std::to_string(strings.size()) + '\n';
    for (const std::string& each : strings) {
        encoded += std::to_string(each.size()) + '\n' + each;
    }
    return encoded;
}

Strings Decode(const std::string& encoded) {
    std::istringstream stream(encoded);
    const auto readNumber = [&stream] {
        std::string line;
        std::getline(stream, line);
        return std::stoul(line);
    };
    Strings strings(readNumber());
    for (std::string& each : strings) {
        each.resize(readNumber());
        stream.read(each.data(), static_cast<std::streamsize>(each.size()));
    }
    return strings;
}

Strings Joined(Strings first, const Strings& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

std::filesystem::path FromUnixPath(const std::string& path) {
#ifdef _WIN32
    // Wine's drive Z: is the root of the Unix file system, so "/tmp/a" becomes Z:\tmp\a.
    return std::filesystem::path(L"Z:" + platform::FromUtf8(path).value()).make_preferred();
#else
    return path;
#endif
}

}  // namespace

void RequireLab() {
    if (std::getenv("SCOUTWIN_LAB") == nullptr) {
        std::fputs("This program may send broadcasts. Start it through tests/lab/run.\n", stderr);
        std::exit(EXIT_FAILURE);
    }
}

// The first string of an answer is "ok" or else the second one is the error's text. The "ok" is
// removed, so callers count the results from 0.
Strings Call(const Strings& request) {
    Strings answer = Decode(Exchange(Encode(request)));
    if (answer.at(0) != "ok") {
        throw std::runtime_error(request.front() + " failed in the lab: " + answer.at(1));
    }
    answer.erase(answer.begin());
    return answer;
}

RunResult Run(const Strings& command, const std::string& input) {
    // The input is sent even when it is empty, which keeps the command's first word at a fixed
    // place: "run", "", "ip", "route".
    const Strings answer = Call(Joined({"run", input}, command));
    return {std::stoi(answer.at(0)), answer.at(1), answer.at(2)};
}

std::string Output(const Strings& command, const std::string& input) {
    const RunResult result = Run(command, input);
    if (result.status != 0) {
        throw std::runtime_error(command.front() + " ended with " + std::to_string(result.status) + ": " +
                                 result.output + result.errors);
    }
    return result.output;
}

Process::Process(const Strings& command) : m_key(Call(Joined({"process_start"}, command)).at(0)) {}

Process::~Process() {
    Stop();
}

std::string Process::Output() const {
    return Call({"process_output", m_key}).at(0);
}

void Process::Stop() const {
    Call({"process_stop", m_key});
}

void AddHostName(const std::string& name, const std::string& address) {
    Call({"add_host_name", name, address});
}

// The condition is asked at least once, even with a limit of 0, and once more after the last
// sleep, so a success during that sleep still counts.
bool Eventually(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

std::filesystem::path NewFolder() {
    std::string path = Output({"mktemp", "--directory"});
    // mktemp ends its line with a newline, which is not part of the path.
    path.pop_back();
    return FromUnixPath(path);
}

std::wstring ShareFolder(const std::filesystem::path& folder, const std::string& server, const std::string& share) {
    const char* const prefix = std::getenv("WINEPREFIX");
    if (prefix == nullptr) {
        throw std::runtime_error("there is no Wine prefix to share a folder in");
    }
    // Wine finds \\server\share\x in the folder dosdevices/unc/server/share/x of its prefix.
    const std::string servers = std::string(prefix) + "/dosdevices/unc/" + server;
    Output({"mkdir", "-p", servers});
    Output({"ln", "-s", UnixPath(folder), servers + '/' + share});
    return L"\\\\" + std::wstring(server.begin(), server.end()) + L'\\' + std::wstring(share.begin(), share.end());
}

std::filesystem::path SourcePath(const std::string& relative) {
    // The parentheses make a std::string of the slash and the path first; without them the slash
    // would be added to the pointer as a number.
    return FromUnixPath(std::getenv("SCOUTWIN_SOURCE_DIR") + ('/' + relative));
}

std::string UnixPath(const std::filesystem::path& path) {
#ifdef _WIN32
    const auto convert =
        platform::FindExport<char*(__cdecl*)(const wchar_t*)>(GetModuleHandleW(L"kernel32"), "wine_get_unix_file_name");
    char* converted = convert(path.c_str());
    if (converted == nullptr) {
        throw std::runtime_error("no Unix path for " + path.string());
    }
    // Wine allocates the text on the process heap, so HeapFree must release it. The returned
    // string is copied before this guard runs.
    const platform::ScopeExit release([converted] { HeapFree(GetProcessHeap(), 0, converted); });
    return converted;
#else
    return path;
#endif
}

}  // namespace lab
