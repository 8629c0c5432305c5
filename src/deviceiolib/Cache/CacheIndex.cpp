#include "deviceiolib/Cache/CacheIndex.h"

#include <tinyxml.h>

#include <algorithm>
#include <cctype>
#include <charconv>

#include "deviceiolib/Texts.h"
#include "platform/Unicode.h"
#include "platform/XmlNesting.h"

namespace deviceiolib {
namespace {

constexpr char kRootElement[] = "CacheDeviceList";
constexpr char kDeviceElement[] = "CacheDevice";
constexpr char kItemListElement[] = "CacheItemList";
constexpr char kItemElement[] = "CacheItem";
constexpr char kSerialNumberElement[] = "SerialNumber";
constexpr char kGuidAttribute[] = "GUID";
// Only on an entry that gave up its port, after the GUID: readers that don't know it pass it over.
constexpr char kRecordedAtAttribute[] = "recordedat";
constexpr char kValueAttribute[] = "Value";
// Only on an item kept in a file, after the others: readers that don't know it pass it over.
constexpr char kFileBytesAttribute[] = "filesize";

constexpr platform::XmlLimits kIndexLimits{
    .nodes = kMaxIndexNodes,
    .attributes = kMaxIndexAttributes,
    .attributesOnOneElement = kMaxAttributesOnOneElement,
};
constexpr platform::XmlLimits kWrittenIndexLimits{
    .nodes = kMaxWrittenIndexNodes,
    .attributes = kMaxWrittenIndexAttributes,
    .attributesOnOneElement = kMaxAttributesOnOneElement,
};

template <typename Record>
struct Field {
    const char* name;
    std::string Record::*text;
};

// Both in the order of the file, where the serial number comes before these.
constexpr Field<CacheDevice> kDeviceChildren[] = {
    {"MACAddress", &CacheDevice::macAddress},
    {"DevicePath", &CacheDevice::devicePath},
    {"MDL", &CacheDevice::model},
    {"PortName", &CacheDevice::portName},
};

constexpr Field<CacheItem> kItemAttributes[] = {
    {"bootcount", &CacheItem::bootcount}, {"itemtype", &CacheItem::itemtype},     {"file", &CacheItem::file},
    {"uptime", &CacheItem::uptime},       {"updatetime", &CacheItem::updatetime}, {"value", &CacheItem::value},
};

std::string AttributeOf(const TiXmlElement* element, const char* name) {
    const char* text = element != nullptr ? element->Attribute(name) : nullptr;
    return text != nullptr ? text : "";
}

const TiXmlElement* FirstChild(const TiXmlElement* parent, const char* name) {
    return parent != nullptr ? parent->FirstChildElement(name) : nullptr;
}

// A serial number that was not read has no value, and one that is empty an empty one. Entries of older files, and
// those that older readers write, always have one, which stays what it was. Older readers take a missing value for an
// empty one, as they did before.
std::optional<std::string> SerialNumberOf(const TiXmlElement& device) {
    const TiXmlElement* element = device.FirstChildElement(kSerialNumberElement);
    const char* text = element != nullptr ? element->Attribute(kValueAttribute) : nullptr;
    return text != nullptr ? std::optional<std::string>(text) : std::nullopt;
}

// Anything but a decimal number is measured anew.
std::optional<uint64_t> FileBytesOf(const TiXmlElement& item) {
    const std::string text = AttributeOf(&item, kFileBytesAttribute);
    uint64_t bytes = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), bytes);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return bytes;
}

// Anyone may write the index, sizes too.
uint64_t AddUpTo(uint64_t sum, uint64_t more) {
    return more > UINT64_MAX - sum ? UINT64_MAX : sum + more;
}

CacheDevice ParseDevice(const TiXmlElement& element) {
    CacheDevice device{.guid = AttributeOf(&element, kGuidAttribute), .serialNumber = SerialNumberOf(element)};
    for (const auto& child : kDeviceChildren) {
        device.*child.text = AttributeOf(element.FirstChildElement(child.name), kValueAttribute);
    }
    device.recordedAt = AttributeOf(&element, kRecordedAtAttribute);
    const TiXmlElement* each = FirstChild(element.FirstChildElement(kItemListElement), kItemElement);
    for (; each != nullptr; each = each->NextSiblingElement()) {
        CacheItem item;
        for (const auto& attribute : kItemAttributes) {
            item.*attribute.text = AttributeOf(each, attribute.name);
        }
        if (!item.file.empty()) {
            item.fileBytes = FileBytesOf(*each);
        }
        const CacheItemType type = ItemTypeOfName(item.itemtype);
        if (item.file.empty() || item.file == ItemFileName(type)) {
            device.items[type] = std::move(item);
        }
    }
    return device;
}

TiXmlElement& AppendElement(TiXmlNode& parent, const char* name) {
    return *parent.InsertEndChild(TiXmlElement(name))->ToElement();
}

void AppendDevice(TiXmlElement& root, const CacheDevice& device) {
    TiXmlElement& element = AppendElement(root, kDeviceElement);
    element.SetAttribute(kGuidAttribute, device.guid);
    if (!device.recordedAt.empty()) {
        element.SetAttribute(kRecordedAtAttribute, device.recordedAt);
    }
    TiXmlElement& serialNumber = AppendElement(element, kSerialNumberElement);
    if (device.serialNumber) {
        serialNumber.SetAttribute(kValueAttribute, *device.serialNumber);
    }
    for (const auto& child : kDeviceChildren) {
        AppendElement(element, child.name).SetAttribute(kValueAttribute, device.*child.text);
    }
    TiXmlElement& itemList = AppendElement(element, kItemListElement);
    for (const auto& [type, item] : device.items) {
        TiXmlElement& itemElement = AppendElement(itemList, kItemElement);
        for (const auto& attribute : kItemAttributes) {
            itemElement.SetAttribute(attribute.name, item.*attribute.text);
        }
        if (item.fileBytes && !item.file.empty()) {
            itemElement.SetAttribute(kFileBytesAttribute, std::to_string(*item.fileBytes));
        }
    }
}

// Every user can write the index. The parser recurses for each level, and reads beyond the end of a text that ends in
// the middle of a UTF-8 sequence.
std::string IndexText(platform::ByteView file) {
    return file.size() <= kMaxIndexBytes ? platform::WithValidUtf8(FromTextFile(file)) : std::string();
}

bool IsWithinIndexBounds(const std::string& text) {
    return !text.empty() && platform::FitsWithin(text, kIndexLimits);
}

// Within those of a reader too: only the depth is the same.
bool IsWithinWrittenBounds(platform::ByteView file) {
    const std::string text = file.size() <= kMaxWrittenIndexBytes ? IndexText(file) : std::string();
    return !text.empty() && platform::FitsWithin(text, kWrittenIndexLimits);
}

struct IndexCost {
    size_t bytes = 0;
    size_t nodes = 0;
    size_t attributes = 0;

    IndexCost& operator+=(const IndexCost& other) {
        bytes += other.bytes;
        nodes += other.nodes;
        attributes += other.attributes;
        return *this;
    }
    IndexCost& operator-=(const IndexCost& other) {
        bytes -= other.bytes;
        nodes -= other.nodes;
        attributes -= other.attributes;
        return *this;
    }
    bool IsWithinBounds() const {
        return bytes <= kMaxWrittenIndexBytes && nodes <= kMaxWrittenIndexNodes &&
               attributes <= kMaxWrittenIndexAttributes;
    }
};

// What an index that holds entries takes beside them: the declaration, and the root's start and end tags. An empty
// root is one tag, so this is told from two prints that differ by one entry.
IndexCost RootAndDeclaration() {
    static const size_t bytes = [] {
        const CacheDevice device{.guid = "00000000-0000-0000-0000-000000000000"};
        return 2 * PrintCacheIndex({device}).size() - PrintCacheIndex({device, device}).size();
    }();
    return {.bytes = bytes, .nodes = 3};
}

// Where the first entry begins in a print: at the start of the line after the root's start tag.
size_t EntriesStart() {
    static const size_t start = [] {
        const platform::Bytes one = PrintCacheIndex({CacheDevice{.guid = "00000000-0000-0000-0000-000000000000"}});
        const std::string_view text = platform::AsText(one);
        return text.rfind('\n', text.find(std::string("<") + kDeviceElement + " ")) + 1;
    }();
    return start;
}

// The nodes and attributes that a reader counts for the entry.
IndexCost CountOf(const CacheDevice& device) {
    // The entry, its five fields, its list of items and the two end tags; an empty list is one tag.
    constexpr size_t kOwnNodes = 9;
    constexpr size_t kOwnAttributes = 5;
    const size_t items = device.items.size();
    const auto sized = std::ranges::count_if(
        device.items, [](const auto& each) { return each.second.fileBytes && !each.second.file.empty(); });
    return {.nodes = items > 0 ? kOwnNodes + items : kOwnNodes - 1,
            .attributes = kOwnAttributes + (device.serialNumber ? 1 : 0) + (device.recordedAt.empty() ? 0 : 1) +
                          std::size(kItemAttributes) * items + static_cast<size_t>(sized)};
}

// What the entry adds to an index that holds others. An entry prints the same wherever it stands.
IndexCost CostOf(const CacheDevice& device) {
    IndexCost cost = CountOf(device);
    cost.bytes = PrintCacheIndex({device}).size() - RootAndDeclaration().bytes;
    return cost;
}

// How many of the first devices must go for the files of the others to stay within their budget. The last stays.
size_t OverBudget(const std::vector<CacheDevice>& devices) {
    uint64_t kept = 0;
    for (size_t index = devices.size(); index-- > 0;) {
        kept = AddUpTo(kept, ItemFileBytes(devices[index]));
        if (kept > kMaxKeptItemFilesBytes) {
            return std::min(index + 1, devices.size() - 1);
        }
    }
    return 0;
}

}  // namespace

bool IsWithinIndexBounds(platform::ByteView file) {
    return IsWithinIndexBounds(IndexText(file));
}

bool IsGuid(std::string_view text) {
    constexpr std::string_view kPattern = "xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx";
    const auto fits = [](char wanted, unsigned char given) {
        return wanted == '-' ? given == '-' : std::isxdigit(given) != 0;
    };
    return std::equal(kPattern.begin(), kPattern.end(), text.begin(), text.end(), fits);
}

uint64_t ItemFileBytes(const CacheDevice& device) {
    uint64_t bytes = 0;
    for (const auto& [type, item] : device.items) {
        bytes = AddUpTo(bytes, item.file.empty() ? 0 : item.fileBytes.value_or(0));
    }
    return bytes;
}

// Only the entries that stay are printed alone, a few hundred at most, since every process of the machine waits.
std::vector<size_t> OverShareOfAddress(const std::vector<CacheDevice>& others, const CacheDevice& device) {
    const std::string_view address = RecordedAt(device);
    uint64_t files = ItemFileBytes(device);
    size_t indexBytes = CostOf(device).bytes;
    bool over = false;
    std::vector<size_t> going;
    for (size_t index = others.size(); index-- > 0;) {
        const CacheDevice& other = others[index];
        if (address.empty() || !WasRecordedAt(other, address)) {
            continue;
        }
        if (!over) {
            files = AddUpTo(files, ItemFileBytes(other));
            indexBytes += CostOf(other).bytes;
            over = files > kMaxItemFilesBytesOfOneAddress || indexBytes > kMaxIndexBytesOfOneAddress;
        }
        if (over) {
            going.push_back(index);
        }
    }
    std::reverse(going.begin(), going.end());
    return going;
}

std::optional<BoundedIndex> PrintBoundedCacheIndex(std::vector<CacheDevice> devices) {
    platform::Bytes whole = PrintCacheIndex(devices);
    IndexCost total = RootAndDeclaration();
    for (const CacheDevice& device : devices) {
        total += CountOf(device);
    }
    total.bytes = whole.size();
    const size_t overBudget = OverBudget(devices);
    if (overBudget == 0 && total.IsWithinBounds() && IsWithinWrittenBounds(whole)) {
        return BoundedIndex{.file = std::move(whole)};
    }
    if (devices.empty()) {
        return std::nullopt;
    }
    // Only those that are left out are printed alone. An entry prints the same wherever it stands, so what is kept is
    // the whole without them, which spares a print while every process of the machine waits.
    size_t leftOut = 0;
    size_t leftOutBytes = 0;
    const auto leaveOutNext = [&] {
        const IndexCost cost = CostOf(devices[leftOut++]);
        total -= cost;
        leftOutBytes += cost.bytes;
    };
    while (leftOut < overBudget) {
        leaveOutNext();
    }
    if (leftOut == 0) {
        leaveOutNext();  // The whole is past a bound.
    }
    while (leftOut + 1 < devices.size() && !total.IsWithinBounds()) {
        leaveOutNext();
    }
    const size_t head = EntriesStart();
    const std::string_view text = platform::AsText(whole);
    // The indentation, "<", the name and the space before its attribute.
    const std::string_view entryStart = text.substr(head, text.find('<', head) - head + std::size(kDeviceElement) + 1);
    platform::Bytes file;
    // A cut anywhere but between two entries would leave an index that nobody could read, ever after.
    if (text.substr(head + leftOutBytes).starts_with(entryStart) &&
        text.substr(0, head + leftOutBytes).ends_with(std::string("</") + kDeviceElement + ">\r\n")) {
        file.assign(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(head));
        file.insert(file.end(), whole.begin() + static_cast<std::ptrdiff_t>(head + leftOutBytes), whole.end());
    }
    // Should a reader count otherwise than the weights, one more goes at each print.
    for (; leftOut < devices.size(); ++leftOut) {
        if (file.empty()) {
            file = PrintCacheIndex({devices.begin() + static_cast<std::ptrdiff_t>(leftOut), devices.end()});
        }
        if (IsWithinWrittenBounds(file)) {
            devices.resize(leftOut);
            return BoundedIndex{.file = std::move(file), .leftOut = std::move(devices)};
        }
        file.clear();
    }
    return std::nullopt;
}

std::optional<std::vector<CacheDevice>> ParseCacheIndex(platform::ByteView file) {
    const std::string text = IndexText(file);
    if (!IsWithinIndexBounds(text)) {
        return std::nullopt;
    }
    TiXmlDocument document;
    document.Parse(text.c_str(), nullptr, TIXML_ENCODING_UTF8);
    const TiXmlElement* root = document.Error() ? nullptr : document.FirstChildElement(kRootElement);
    if (root == nullptr) {
        return std::nullopt;
    }
    std::vector<CacheDevice> devices;
    for (const TiXmlElement* each = FirstChild(root, kDeviceElement); each != nullptr;
         each = each->NextSiblingElement()) {
        if (CacheDevice device = ParseDevice(*each); IsGuid(device.guid)) {
            devices.push_back(std::move(device));
        }
    }
    return devices;
}

platform::Bytes PrintCacheIndex(const std::vector<CacheDevice>& devices) {
    TiXmlDocument document;
    document.InsertEndChild(TiXmlDeclaration("1.0", "UTF-8", ""));
    TiXmlElement& root = AppendElement(document, kRootElement);
    for (const CacheDevice& device : devices) {
        AppendDevice(root, device);
    }
    TiXmlPrinter printer;
    document.Accept(&printer);
    return ToTextFile(printer.Str());
}

platform::Bytes ToTextFile(const std::string& text) {
    const std::string stored = ReplaceAll(text, "\n", "\r\n");
    return {stored.begin(), stored.end()};
}

std::string FromTextFile(platform::ByteView file) {
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    std::string_view stored = platform::AsText(file);
    if (stored.starts_with(kByteOrderMark)) {
        stored.remove_prefix(kByteOrderMark.size());
    }
    return ReplaceAll(std::string(stored), "\r\n", "\n");
}

}  // namespace deviceiolib
