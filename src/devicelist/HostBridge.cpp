#include "devicelist/HostBridge.h"

#include <algorithm>
#include <vector>

#include "devicelist/DeviceListXml.h"
#include "devicelist/HostText.h"

namespace devicelist {
namespace {

using platform::XmlDocument;
using platform::XmlElement;
using search::PrinterInfo;

std::wstring WriteFilterDeviceXml(const PrinterInfo& record, const FilterContext& context) {
    XmlDocument document;
    const XmlElement root = document.CreateRoot(L"device");
    AppendDeviceFields(root, record);
    if (IsProfileMode(context.mode)) {
        root.AppendTextElement(L"comparemodelname", context.compareModelName);
    }
    return document.Xml();
}

std::vector<std::wstring> ProposeColumns(PrinterInfo record, DialogMode mode) {
    if (IsProfileMode(mode)) {
        return {record.productname, record.ipaddress, record.location, L"None", L"None"};
    }
    SetStandardColumns(record, {});
    return {record.column1, record.column2, record.column3, record.column4};
}

std::wstring WriteContentXml(const PrinterInfo& record, DialogMode mode) {
    XmlDocument document;
    const XmlElement root = document.CreateRoot(L"content");
    const std::vector<std::wstring> texts = ProposeColumns(record, mode);
    for (size_t index = 0; index < texts.size(); ++index) {
        root.AppendTextElement(kColumnFields.at(index).element, texts[index]);
    }
    return document.Xml();
}

bool IsPreset(const PrinterInfo& record, const search::PrinterList& presets) {
    // Without a MAC address a device would equal every USB preset, since those have none either.
    const bool byAddress = record.iotype == search::kIoTypeLocal || record.macaddress.empty();
    return std::any_of(presets.begin(), presets.end(), [&](const PrinterInfo& preset) {
        return byAddress ? preset.ipaddress == record.ipaddress : preset.macaddress == record.macaddress;
    });
}

}  // namespace

BOOL CALLBACK DefaultDeviceFilter(HGLOBAL /*deviceXml*/, HGLOBAL* /*contentXml*/) {
    return TRUE;
}

bool HostBridge::Filter(const PrinterInfo& record, const FilterContext& context) {
    const std::lock_guard lock(m_filterMutex);
    return AskHost(record, context);
}

bool HostBridge::FilterAndSetContent(PrinterInfo& record, const FilterContext& context) {
    const std::lock_guard lock(m_filterMutex);
    const bool listed = AskHost(record, context);
    if (listed) {
        SetContent(record);
    }
    return listed;
}

EventAnswer HostBridge::RaiseHostEvent(const wchar_t* name, const wchar_t* resultXml) const {
    if (m_callbacks.sink == nullptr) {
        return {};
    }
    wchar_t emptyText[] = L"";
    BOOL handled = FALSE;
    const int answer = m_callbacks.sink->HandleEvent(name, resultXml, emptyText, &handled);
    return {handled != FALSE, answer};
}

bool HostBridge::MayClose(int deviceCount) const {
    return m_callbacks.close == nullptr || m_callbacks.close(deviceCount);
}

bool HostBridge::AskHost(const PrinterInfo& record, const FilterContext& context) {
    m_filterDeviceXml = MakeTextBlock(WriteFilterDeviceXml(record, context));
    m_filterContentXml = MakeTextBlock(WriteContentXml(record, context.mode));

    // The host may free the content block and leave another.
    HGLOBAL content = m_filterContentXml.Release();
    const DeviceFilterCallback filter = m_callbacks.filter != nullptr ? m_callbacks.filter : DefaultDeviceFilter;
    const BOOL wanted = m_callbacks.sink != nullptr ? m_callbacks.sink->FilterDevice(m_filterDeviceXml.Get(), &content)
                                                    : filter(m_filterDeviceXml.Get(), &content);
    m_filterContentXml.Reset(content);

    return wanted != FALSE && !(context.mode == DialogMode::Add && IsPreset(record, context.presets));
}

void HostBridge::SetContent(PrinterInfo& record) const {
    XmlDocument document;
    document.LoadText(TextOfBlock(m_filterContentXml.Get()));
    for (const ColumnField& column : kColumnFields) {
        if (const XmlElement element = document.Select(std::wstring(L"//") + column.element)) {
            record.*column.text = element.Text();
        }
    }
}

}  // namespace devicelist
