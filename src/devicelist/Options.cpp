#include "devicelist/Options.h"

#include <cstdlib>

#include "platform/Text.h"
#include "platform/Xml.h"

namespace devicelist {
namespace {

using platform::XmlDocument;
using platform::XmlElement;

struct TextKey {
    const wchar_t* name;
    std::wstring Options::*member;
    const wchar_t* whenEmpty = L"";
};

// Hosts also send "codejock" and "updateonselect", which change nothing here.
constexpr TextKey kTextKeys[] = {
    {L"snmp_community_key", &Options::communityKey},
    {L"appname", &Options::appName},
    {L"iotype", &Options::ioType, search::kIoTypeNetwork},
    {L"dialogcaption", &Options::dialogCaption, L"Select Printer"},
    {L"mui_filename", &Options::muiFileName},
    {L"login_id", &Options::loginId},
    {L"login_password", &Options::loginPassword},
    {L"vendor", &Options::vendor, kDefaultVendor},
    {L"xmldevicepath", &Options::xmlDevicePath},
    {L"iprangepath", &Options::ipRangePath},
    {L"caption", &Options::caption},
    {L"smallbutton1", &Options::addButtonText},
};

void ReadKeys(const XmlElement& root, Options& options) {
    const auto text = [&](std::wstring_view name) { return root.GetChildNodeText(name); };
    const auto number = [&](std::wstring_view name) { return _wtoi(text(name).c_str()); };

    for (const TextKey& key : kTextKeys) {
        const std::wstring value = text(key.name);
        options.*key.member = value.empty() ? key.whenEmpty : value;
    }
    for (size_t index = 0; index < options.columnCaptions.size(); ++index) {
        options.columnCaptions.at(index) = text(L"column" + std::to_wstring(index + 1));
    }
    if (!text(L"basiccolumn").empty()) {
        options.basicColumn = number(L"basiccolumn");
    }
    options.searchUsbScanner = text(L"searchusbscanner") == L"1";
    options.showStatusIcon = text(L"showstatusicon") != L"0";
    options.dialogMode = static_cast<DialogMode>(number(L"dialogmode"));
    options.properties = number(L"properties") == 1;
    options.loginIsSavedId = number(L"login_issavedid");
    options.isOpenedCts = number(L"isopenedcts");
}

}  // namespace

std::wstring GetOptionValue(std::wstring_view optionXml, std::wstring_view path) {
    XmlDocument document;
    document.LoadText(optionXml);
    return document.Select(path).Text();
}

void ReadOptionXml(const wchar_t* optionXml, Options& options) {
    if (optionXml != nullptr && !SetOptionXml(optionXml, options)) {
        options.xml.clear();
        ReadKeys({}, options);
    }
}

bool SetOptionXml(const wchar_t* optionXml, Options& options) {
    XmlDocument document;
    if (optionXml == nullptr || !document.LoadText(optionXml)) {
        return false;
    }
    options.xml = optionXml;
    ReadKeys(document.Select(L"/option"), options);
    return true;
}

Options OptionsFromText(const wchar_t* text) {
    constexpr size_t kAlwaysAName = 20;
    const std::wstring_view given = platform::OrEmpty(text);
    Options options;
    if (given.size() <= kAlwaysAName || !SetOptionXml(text, options)) {
        options.appName = given;
    }
    return options;
}

std::wstring VendorOrDefault(std::wstring_view vendor) {
    return std::wstring(vendor.empty() ? kDefaultVendor : vendor);
}

}  // namespace devicelist
