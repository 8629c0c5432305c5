// What a test can ask of the lab that it runs in: Linux programs as peers and oracles, names, and folders.
// Whatever goes wrong in the lab itself is thrown as std::runtime_error, which fails the test.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace lab {

using Strings = std::vector<std::string>;

// Ends the program unless tests/lab/run started it, so that nothing is ever sent on a real network.
void RequireLab();

// One command of tests/lab/server/control.py, with its arguments; gives its results.
Strings Call(const Strings& request);

struct RunResult {
    int status = 0;
    std::string output;
    std::string errors;
};

// Runs a Linux program to its end. Output does the same, but takes any status other than 0 for a failure.
RunResult Run(const Strings& command, const std::string& input = {});
std::string Output(const Strings& command, const std::string& input = {});

// A Linux program in the background, such as a server or a packet capture.
class Process {
public:
    explicit Process(const Strings& command);
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;
    ~Process();

    // All that it has printed so far, on either stream.
    std::string Output() const;
    void Stop() const;

private:
    std::string m_key;
};

void AddHostName(const std::string& name, const std::string& address);

// Asks until the condition holds; false when the time runs out first.
bool Eventually(const std::function<bool()>& condition, std::chrono::milliseconds limit = std::chrono::seconds(30));

// A new, empty folder that goes with the lab.
std::filesystem::path NewFolder();

// Makes the folder the share \\<server>\<share> of the lab's Windows, and gives that name.
std::wstring ShareFolder(const std::filesystem::path& folder, const std::string& server, const std::string& share);

// A file of the checkout, such as "tests/lab/demo.ini".
std::filesystem::path SourcePath(const std::string& relative);

// A path as the Linux programs know it.
std::string UnixPath(const std::filesystem::path& path);

}  // namespace lab
