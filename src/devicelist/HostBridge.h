// The host's part in a dialog: its filter, which says what is listed and with which texts, and its named events.
// A host takes part either through callbacks or through an event sink, which goes before them.
#pragma once

#include <mutex>
#include <string>

#include "devicelist/DialogMode.h"
#include "platform/GlobalMemory.h"
#include "scoutwin.h"
#include "search/PrinterInfo.h"

namespace devicelist {

// Any of them may be null.
struct HostCallbacks {
    HostEventSink* sink = nullptr;
    DeviceFilterCallback filter = nullptr;
    WindowCallback window = nullptr;
    CloseCallback close = nullptr;
};

// What filtering needs to know of the dialog. A value, so that a worker can have its own.
struct FilterContext {
    DialogMode mode = DialogMode::Add;
    search::PrinterList presets;    // The host's devices, which DialogMode::Add does not offer again
    std::wstring compareModelName;  // The model of the first listed device, for the profile modes
};

struct EventAnswer {
    bool handled = false;  // Otherwise the dialog shows its own message, if the event has one.
    int answer = IDNO;
};

BOOL CALLBACK DefaultDeviceFilter(HGLOBAL deviceXml, HGLOBAL* contentXml);

class HostBridge {
public:
    explicit HostBridge(const HostCallbacks& callbacks = {}) : m_callbacks(callbacks) {}

    const HostCallbacks& Callbacks() const { return m_callbacks; }

    // Whether the device is to be listed. For any thread: the host is asked about one device at a time.
    bool Filter(const search::PrinterInfo& record, const FilterContext& context);
    // The same, and a device that is to be listed takes the column texts that the host left.
    bool FilterAndSetContent(search::PrinterInfo& record, const FilterContext& context);

    // `resultXml` is the current result document, or null.
    EventAnswer RaiseHostEvent(const wchar_t* name, const wchar_t* resultXml) const;

    // Whether the host lets the dialog close with that many devices.
    bool MayClose(int deviceCount) const;

private:
    bool AskHost(const search::PrinterInfo& record, const FilterContext& context);
    void SetContent(search::PrinterInfo& record) const;

    const HostCallbacks m_callbacks;

    // The host may look at the two documents until the next device comes.
    std::mutex m_filterMutex;
    platform::GlobalBlock m_filterDeviceXml;
    platform::GlobalBlock m_filterContentXml;
};

}  // namespace devicelist
