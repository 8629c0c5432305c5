// A simulated printer in the lab's network: its own namespace, a real snmpd and, if wanted, a web server.
//
//     const lab::Printer printer({.host = 10, .model = "X7"});  // 198.18.0.10 and 2001:db8::10
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "lab/Lab.h"

namespace lab {

// Texts are UTF-8. One that is left empty gets the default named beside it.
struct PrinterDescription {
    int host = 10;             // The last part of the addresses; host 1 is the test's own machine.
    int link = 0;              // Link 1 is 198.19.0.0/16 and 2001:db8:1::/64.
    std::string manufacturer;  // "Quorvel"
    std::string model;         // "X1"
    std::string serial;        // "SN00010" for host 10
    std::string name;          // sysName: "printer10"
    std::string location;      // sysLocation
    std::string mac;           // "00:00:5E:00:53:0A" for host 10
    std::string status;        // The status bytes in hexadecimal: "0100000000000000"
    std::string deviceId;      // "MFG:Quorvel;MDL:X1;CMD:PCL;"
    std::string extDeviceId;
    std::string community;  // "public"
    std::string hostName;   // Resolves to the IPv4 address.
    bool isPrinter = true;  // Otherwise an agent without the Printer-MIB and the maker's objects.
    bool hasIPv6 = true;    // Then a broadcast search finds it a second time, at its link-local address.

    // More objects, or other values, each as "OID TYPE VALUE". The types are text, hex, integer, gauge, counter, oid,
    // null and absent; a scripted agent also has timeticks, counter64, ip and raw.
    Strings objects;
    Strings snmpdConfig;       // More lines for snmpd, such as SNMPv3 users.
    std::string snmpdModules;  // More modules for those lines, with commas between.
    std::string script;        // A scripted agent in place of snmpd, such as "too_big 2": see server/scripts.py.
    // "http", "https" or "http https"; "stalled-https" for a port 443 that begins a TLS handshake and then sends a byte
    // a second. Each may name a port of its own, as "stalled-https:8401".
    std::string web;
    // The agent's answers pass a relay that holds each back this long, as from a slow printer or one far away.
    std::optional<int> answerDelayMs;
};

struct WebPage {
    std::string body;
    int status = 200;
    std::string headers;  // Lines of "Name: value"
    std::string login;    // "user:password" for Basic authentication
    int delayMs = 0;
    // Or "chunked"; "cut" for half of the announced length; "trickle" for a byte a second, "trickle-head" for the
    // status line and headers too, which then are only the status and the length; "endless" for the body over
    // and over without a length; "stall" for the body and then an open connection. The last two announce a length
    // only in `headers`.
    std::string framing = "length";
    std::string refusalFraming = "length";  // Of the answer 401 to a request without the login
    // With more than 0, "{turn}" in the headers counts from 01 to this, one request of the page after another.
    int turns = 0;
};

struct WebRequest {
    std::string scheme;
    std::string method;
    std::string path;
    std::string headers;
    std::string body;
};

// Connections to the printer's web server, counted by the server.
struct WebConnections {
    int open = 0;
    int most = 0;  // Open at once, since the printer started
};

class Printer {
public:
    // Returns when the printer answers.
    explicit Printer(const PrinterDescription& description = {});

    // Quicker than one by one, since the agents start side by side.
    static std::vector<Printer> StartAll(const std::vector<PrinterDescription>& descriptions);

    Printer(Printer&& other) noexcept;
    ~Printer();

    const std::string& Address() const { return m_address; }
    const std::string& Address6() const { return m_address6; }
    std::wstring WideAddress() const { return {m_address.begin(), m_address.end()}; }
    std::wstring WideAddress6() const { return {m_address6.begin(), m_address6.end()}; }
    const std::string& Mac() const { return m_mac; }

    // Takes it off the network. To replace a printer, stop it and start another with the same host number.
    void Stop() const;
    void MoveTo(int host);

    // Only for a printer whose description has an answer delay; from the next answer on.
    void AnswerLate(int delayMs) const;

    void Serve(const std::string& path, const WebPage& page) const;
    std::vector<WebRequest> WebRequests() const;
    WebConnections CountWebConnections() const;

    // What a scripted agent was asked, each as "v1 public getnext 1.3.6.1.2.1.43".
    Strings SnmpRequests() const;

private:
    struct DontWait {};
    Printer(const PrinterDescription& description, DontWait);

    std::string m_key;
    std::string m_address;
    std::string m_address6;
    std::string m_mac;
};

}  // namespace lab
