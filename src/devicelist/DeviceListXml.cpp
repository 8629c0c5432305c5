#include "devicelist/DeviceListXml.h"

#include <algorithm>
#include <cstdlib>
#include <numeric>
#include <span>
#include <vector>

namespace devicelist {
namespace {

using platform::XmlDocument;
using platform::XmlElement;
using search::PrinterInfo;

enum class FieldKind {
    Text,
    Mode,    // The one number
    Repeat,  // Written from a member that has an element of its own, and not read back into it
};

struct DeviceField {
    const wchar_t* element;
    std::wstring PrinterInfo::*text;
    FieldKind kind = FieldKind::Text;
};

constexpr wchar_t kHostName[] = L"hostname";

// Hosts rely on all of these being there, in this order.
constexpr DeviceField kDeviceFields[] = {
    {L"devicename", &PrinterInfo::devicename},
    {L"modelname", &PrinterInfo::modelname},
    {L"location", &PrinterInfo::location},
    {L"comment", &PrinterInfo::comment},
    {L"userlocation", &PrinterInfo::userlocation},
    {L"ipaddress", &PrinterInfo::ipaddress},
    {L"status", &PrinterInfo::status},
    {L"macaddress", &PrinterInfo::macaddress},
    {L"deviceid", &PrinterInfo::deviceid},
    {L"ext", &PrinterInfo::ext},
    {L"ipv6address", &PrinterInfo::ipv6address},
    {L"systemdescription", &PrinterInfo::systemdescription},
    {L"serialnumber", &PrinterInfo::serialnumber},
    {L"iotype", &PrinterInfo::iotype},
    {L"devicepath", &PrinterInfo::devicepath},
    {L"port", &PrinterInfo::port},
    {L"drivername", &PrinterInfo::drivername},
    {L"printername", &PrinterInfo::printername},
    {L"listedprintername", &PrinterInfo::listedprintername},
    {L"mode", nullptr, FieldKind::Mode},
    {L"iodetail", &PrinterInfo::iodetail},
    {L"vid", &PrinterInfo::vid},
    {L"pid", &PrinterInfo::pid},
    {L"vendor", &PrinterInfo::vendor},
    {L"productname", &PrinterInfo::productname},
    {L"scannerport", &PrinterInfo::scannerport},
    {L"systemdevicename", &PrinterInfo::systemdevicename},
    {kHostName, &PrinterInfo::devicename, FieldKind::Repeat},
};

// A device in an option document has the texts before this one, then the columns, then this one.
constexpr size_t kIoTypeField = 13;
static_assert(kDeviceFields[kIoTypeField].text == &PrinterInfo::iotype);

// How long a text can be once the library has escaped it, whichever of these characters it escapes where.
size_t EscapedLength(std::wstring_view text) {
    constexpr size_t kLongestReference = 6;  // "&quot;"
    const size_t escaped = static_cast<size_t>(std::count_if(text.begin(), text.end(), [](wchar_t character) {
        return std::wstring_view(L"&<>\"'\r\n\t").find(character) != std::wstring_view::npos;
    }));
    return text.size() + escaped * (kLongestReference - 1);
}

size_t ElementLength(std::wstring_view name, size_t contentLength) {
    return 2 * name.size() + std::char_traits<wchar_t>::length(L"<></>") + contentLength;
}

size_t DeviceLength(const PrinterInfo& record, std::wstring_view element) {
    size_t length = 0;
    for (const DeviceField& field : kDeviceFields) {
        length += ElementLength(field.element, field.kind == FieldKind::Mode ? std::to_wstring(record.mode).size()
                                                                             : EscapedLength(record.*field.text));
    }
    return ElementLength(element, length);
}

// The declaration, the root's tags and its attributes, generously.
size_t RootLength(const std::optional<ProfileAttributes>& profile) {
    constexpr size_t kFixedPart = 256;
    return kFixedPart +
           (profile ? EscapedLength(profile->loginId) + EscapedLength(profile->loginPassword.value_or(L"")) : 0);
}

bool IsSelected(const PrinterInfo& record, const std::wstring& selectedAddress) {
    return !selectedAddress.empty() && (record.ipaddress == selectedAddress || record.column3 == selectedAddress);
}

// All of them when they fit; otherwise all but the largest, as only devices that tell long texts of themselves are.
std::vector<bool> DevicesThatFit(const search::PrinterList& devices, const std::optional<ProfileAttributes>& profile,
                                 const std::wstring& selectedAddress, size_t longestText) {
    std::vector<bool> fits(devices.size(), true);
    if (longestText == SIZE_MAX) {
        return fits;
    }
    std::vector<size_t> lengths;
    for (const PrinterInfo& record : devices) {
        lengths.push_back(DeviceLength(record, L"device") +
                          (IsSelected(record, selectedAddress) ? DeviceLength(record, L"selecteddevice") : 0));
    }
    return PartsThatFit(lengths, RootLength(profile), longestText);
}

void SetProfileAttributes(const XmlElement& root, const ProfileAttributes& profile) {
    root.SetAttribute(L"update", profile.update ? L"1" : L"0");
    root.SetAttribute(L"saveid", std::to_wstring(profile.saveId));
    root.SetAttribute(L"loginid", profile.loginId);
    if (profile.loginPassword) {
        root.SetAttribute(L"loginpassword", *profile.loginPassword);
    }
}

}  // namespace

void AppendDeviceFields(const XmlElement& device, const PrinterInfo& record) {
    for (const DeviceField& field : kDeviceFields) {
        device.AppendTextElement(field.element,
                                 field.kind == FieldKind::Mode ? std::to_wstring(record.mode) : record.*field.text);
    }
}

void AppendOptionDeviceFields(const XmlElement& device, const PrinterInfo& record) {
    for (const DeviceField& field : std::span(kDeviceFields).first(kIoTypeField)) {
        device.AppendTextElement(field.element, record.*field.text);
    }
    for (const ColumnField& column : kColumnFields) {
        device.AppendTextElement(column.element, record.*column.text);
    }
    device.AppendTextElement(kDeviceFields[kIoTypeField].element, record.iotype);
}

std::vector<bool> PartsThatFit(const std::vector<size_t>& lengths, size_t fixed, size_t longest) {
    std::vector<bool> fits(lengths.size(), true);
    size_t total = std::accumulate(lengths.begin(), lengths.end(), fixed);
    // Nearly always: the order of the parts is only needed when some must go.
    if (total <= longest) {
        return fits;
    }
    std::vector<size_t> largestFirst(lengths.size());
    std::iota(largestFirst.begin(), largestFirst.end(), size_t{0});
    std::stable_sort(largestFirst.begin(), largestFirst.end(),
                     [&](size_t left, size_t right) { return lengths[left] > lengths[right]; });
    for (auto index = largestFirst.begin(); total > longest && index != largestFirst.end(); ++index) {
        fits[*index] = false;
        total -= lengths[*index];
    }
    return fits;
}

size_t BuildDeviceList(XmlDocument& document, const search::PrinterList& devices,
                       const std::optional<ProfileAttributes>& profile, const std::wstring& selectedAddress,
                       size_t longestText) {
    const std::vector<bool> fits = DevicesThatFit(devices, profile, selectedAddress, longestText);
    const XmlElement root = document.CreateRoot(L"devicelist");
    root.SetAttribute(L"version", kDeviceListVersion);
    if (profile) {
        SetProfileAttributes(root, *profile);
    }
    auto fitting = fits.begin();
    for (const PrinterInfo& record : devices) {
        if (*fitting++) {
            AppendDeviceFields(root.AppendElement(L"device"), record);
        }
    }
    fitting = fits.begin();
    for (const PrinterInfo& record : devices) {
        if (*fitting++ && IsSelected(record, selectedAddress)) {
            AppendDeviceFields(root.AppendElement(L"selecteddevice"), record);
        }
    }
    return static_cast<size_t>(std::count(fits.begin(), fits.end(), true));
}

const std::wstring& LocationColumn(const PrinterInfo& record, const Options& options) {
    return options.properties ? record.userlocation : record.location;
}

void SetStandardColumns(PrinterInfo& record, const Options& options) {
    record.column1 = record.systemdevicename.empty() ? record.productname : record.systemdevicename;
    record.column2 = record.devicename;
    record.column3 = record.ipaddress;
    record.column4 = LocationColumn(record, options);
}

PrinterInfo ReadDevice(const XmlElement& device, const Options& options) {
    auto texts = device.ChildTexts();
    PrinterInfo record;
    for (const DeviceField& field : kDeviceFields) {
        if (field.kind == FieldKind::Text) {
            record.*field.text = texts[field.element];
        } else if (field.kind == FieldKind::Mode) {
            record.mode = _wtoi(texts[field.element].c_str());
        }
    }
    SetStandardColumns(record, options);
    // A document that the host made may have a host name of its own, and a fifth column.
    if (!texts[kHostName].empty()) {
        record.column2 = texts[kHostName];
    }
    record.column5 = texts[kColumnFields.back().element];
    return record;
}

DeviceList ReadDeviceList(const XmlDocument& document, const Options& options) {
    DeviceList list;
    for (const XmlElement& device : document.SelectAll(L"/devicelist/device")) {
        PrinterInfo& record = list.devices.emplace_back(ReadDevice(device, options));
        if (options.dialogMode == DialogMode::Select) {
            record.mode = static_cast<int>(DialogMode::Select);
        }
    }
    list.selectedAddress = document.Select(L"/devicelist/selecteddevice").GetChildNodeText(L"ipaddress");
    return list;
}

DeviceList ReadDeviceListText(std::wstring_view text, const Options& options) {
    XmlDocument document;
    document.LoadText(text);
    return ReadDeviceList(document, options);
}

}  // namespace devicelist
