/*
 * Turns each method of a simulated printer into one command for the lab's control port.
 * Descriptions and pages are flattened into name and value pairs, and the answers come back as
 * plain lists whose order gives them their meaning. The key from printer_start names the printer
 * in every later command. Whichever object holds that key stops the printer when it ends.
 */
#include "lab/Printer.h"

#include <utility>

namespace lab {
namespace {

using Fields = std::vector<std::pair<const char*, std::string>>;

// Leaves out empty values, so that the lab fills in its defaults: {"model", "X7"} and {"serial",
// ""} add only "model", "X7".
Strings WithFields(Strings request, const Fields& fields) {
    for (const auto& [name, value] : fields) {
        if (!value.empty()) {
            request.insert(request.end(), {name, value});
        }
    }
    return request;
}

// Ends each line with a newline: {"a", "b"} gives "a\nb\n". An empty list gives an empty text,
// which WithFields then leaves out.
std::string Lines(const Strings& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line + '\n';
    }
    return text;
}

// Numbers and the two flags always have a text and so are always sent. A delay of 0 is sent as
// "0", while an unset one is left out.
Fields FieldsOf(const PrinterDescription& description) {
    return {{"host", std::to_string(description.host)},
            {"link", std::to_string(description.link)},
            {"manufacturer", description.manufacturer},
            {"model", description.model},
            {"serial", description.serial},
            {"name", description.name},
            {"location", description.location},
            {"mac", description.mac},
            {"status", description.status},
            {"device_id", description.deviceId},
            {"ext_device_id", description.extDeviceId},
            {"community", description.community},
            {"host_name", description.hostName},
            {"kind", description.isPrinter ? "printer" : "agent"},
            {"ipv6", description.hasIPv6 ? "yes" : "no"},
            {"objects", Lines(description.objects)},
            {"snmpd_config", Lines(description.snmpdConfig)},
            {"snmpd_modules", description.snmpdModules},
            {"script", description.script},
            {"web", description.web},
            {"answer_delay", description.answerDelayMs ? std::to_string(*description.answerDelayMs) : ""}};
}

}  // namespace

Printer::Printer(const PrinterDescription& description, DontWait) {
    const Strings answer = Call(WithFields({"printer_start"}, FieldsOf(description)));
    m_key = answer.at(0);
    m_address = answer.at(1);
    m_address6 = answer.at(2);
    m_mac = answer.at(3);
}

// Once the other constructor has returned, the object counts as built. If the wait throws, the
// destructor therefore still runs and stops the printer.
Printer::Printer(const PrinterDescription& description) : Printer(description, DontWait{}) {
    Call({"printer_await", m_key});
}

// Starts all of them before waiting for the first, so the waits overlap. If one fails, the
// vector's destructor stops those already started.
std::vector<Printer> Printer::StartAll(const std::vector<PrinterDescription>& descriptions) {
    std::vector<Printer> printers;
    printers.reserve(descriptions.size());
    for (const PrinterDescription& description : descriptions) {
        printers.push_back(Printer(description, DontWait{}));
    }
    for (const Printer& printer : printers) {
        Call({"printer_await", printer.m_key});
    }
    return printers;
}

Printer::Printer(Printer&& other) noexcept
    : m_key(std::exchange(other.m_key, {})),
      m_address(std::move(other.m_address)),
      m_address6(std::move(other.m_address6)),
      m_mac(std::move(other.m_mac)) {}

Printer::~Printer() {
    if (!m_key.empty()) {
        Stop();
    }
}

// The key stays, so the destructor sends the same command again after a test has stopped the
// printer itself.
void Printer::Stop() const {
    Call({"printer_stop", m_key});
}

void Printer::MoveTo(int host) {
    // The key and the MAC address stay the same; only the two IP addresses are read anew.
    const Strings answer = Call({"printer_move", m_key, std::to_string(host)});
    m_address = answer.at(0);
    m_address6 = answer.at(1);
}

void Printer::AnswerLate(int delayMs) const {
    Call({"printer_answer_late", m_key, std::to_string(delayMs)});
}

void Printer::Serve(const std::string& path, const WebPage& page) const {
    const Fields fields = {{"body", page.body},
                           {"status", std::to_string(page.status)},
                           {"headers", page.headers},
                           {"framing", page.framing},
                           {"login", page.login},
                           {"delay", std::to_string(page.delayMs)},
                           {"refusal_framing", page.refusalFraming},
                           {"turns", std::to_string(page.turns)}};
    Call(WithFields({"printer_serve", m_key, path}, fields));
}

std::vector<WebRequest> Printer::WebRequests() const {
    const Strings fields = Call({"printer_web_requests", m_key});
    std::vector<WebRequest> requests;
    for (auto field = fields.begin(); field != fields.end();) {
        // The answer is one flat list with five strings per request, so ten strings make two
        // requests. Braces guarantee evaluation from left to right, which the increments need; the
        // order must match the members of WebRequest.
        requests.push_back({*field++, *field++, *field++, *field++, *field++});
    }
    return requests;
}

WebConnections Printer::CountWebConnections() const {
    const Strings counts = Call({"printer_web_connections", m_key});
    return {std::stoi(counts.at(0)), std::stoi(counts.at(1))};
}

Strings Printer::SnmpRequests() const {
    return Call({"printer_snmp_requests", m_key});
}

}  // namespace lab
