#include "deviceiolib/Cache/CacheTypes.h"

#include <algorithm>

#include "search/DeviceText.h"

namespace deviceiolib {
namespace {

struct ItemKind {
    CacheItemType type;
    std::string_view name;
    std::string_view fileName;
};

constexpr ItemKind kItemKinds[] = {
    {CacheItemType::CapXml, "capxml", "cap.xml"},
    {CacheItemType::KtXml, "ktxml", "kt.xml"},
    {CacheItemType::ScanXml, "scanxml", "scan.xml"},
    {CacheItemType::DeviceId, "deviceid", ""},
    {CacheItemType::ExtDeviceId, "extdeviceid", ""},
    {CacheItemType::Location, "location", ""},
    {CacheItemType::DeviceImage, "deviceimage", "image.gif"},
};

constexpr ItemKind kUnknownKind = {CacheItemType::DeviceImage, "deviceimage", ""};

template <typename Field>
const ItemKind& KindWith(Field ItemKind::*field, Field value) {
    const auto* kind = std::find_if(std::begin(kItemKinds), std::end(kItemKinds),
                                    [&](const ItemKind& each) { return each.*field == value; });
    return kind != std::end(kItemKinds) ? *kind : kUnknownKind;
}

std::string_view KeyField(const CacheDevice& device, CacheKeyType keyType) {
    switch (keyType) {
        case CacheKeyType::SerialNumber:
            return device.serialNumber ? std::string_view(*device.serialNumber) : std::string_view();
        case CacheKeyType::MacAddress:
            return device.macAddress;
        case CacheKeyType::Model:
            return device.model;
        case CacheKeyType::PortName:
            return device.portName;
    }
    return {};
}

bool MatchesNoCase(std::string_view field, std::string_view key) {
    return !key.empty() && field.size() == key.size() && search::FindNoCase(field, key).has_value();
}

}  // namespace

std::string_view ItemTypeName(CacheItemType type) {
    return KindWith(&ItemKind::type, type).name;
}

std::string_view ItemFileName(CacheItemType type) {
    return KindWith(&ItemKind::type, type).fileName;
}

CacheItemType ItemTypeOfName(std::string_view name) {
    return KindWith(&ItemKind::name, name).type;
}

std::vector<std::string_view> ItemFileNames() {
    std::vector<std::string_view> names;
    for (const ItemKind& kind : kItemKinds) {
        if (!kind.fileName.empty()) {
            names.push_back(kind.fileName);
        }
    }
    return names;
}

bool MatchesKey(const CacheDevice& device, CacheKeyType keyType, std::string_view key) {
    return MatchesNoCase(KeyField(device, keyType), key);
}

std::string_view RecordedAt(const CacheDevice& device) {
    return device.recordedAt.empty() ? device.portName : device.recordedAt;
}

bool WasRecordedAt(const CacheDevice& device, std::string_view address) {
    return MatchesNoCase(RecordedAt(device), address);
}

}  // namespace deviceiolib
