// Checks whether saved devices are still there, and fetches their current data. It knows no window and no session:
// a worker gets its own refresher and its own copy of the records.
#pragma once

#include <functional>
#include <stop_token>
#include <string>

#include "devicelist/DeviceFinder.h"
#include "devicelist/ListRecords.h"
#include "devicelist/Options.h"
#include "search/PrinterInfo.h"

namespace devicelist {

// The messages that go with the result codes, in the user's language.
struct StatusTexts {
    std::wstring notOperating;
    std::wstring otherDevice;
};

struct ModelCheck {
    int code = search::kResultSameDevice;
    std::wstring message;
};

// Both are called on the refreshing thread, with no lock held.
struct RefreshCallbacks {
    // Whether a connected scanner may be listed. Without it, all may.
    std::function<bool(const search::PrinterInfo&)> filter;
    // Gets each device once, as soon as it is settled; scanners come last. Nothing comes after a stop.
    std::function<void(const RefreshedDevice&)> refreshed;
};

enum class NetworkCheck {
    Identity,  // Only whether the device is still at its address
    Full,      // If it is, its current data too
};

// The text between "MDL:" and the next semicolon, as much of it as a record keeps; empty without either.
std::wstring ModelFromDeviceId(std::wstring_view deviceId);

class StatusRefresher {
public:
    explicit StatusRefresher(Options options, StatusTexts texts = {}, const std::stop_token& stop = {});

    // Gives every record its result code, in place. False after a stop, which leaves the remaining ones as they were.
    bool SetStatusOfAllPrinters(search::PrinterList& records, NetworkCheck check,
                                const RefreshCallbacks& callbacks = {}) const;

    // Replaces the record by that of the device now at its address, unless that is another device by its MAC address.
    // The result code, the user's texts and the row's states stay. False when it could not look: it was stopped, or
    // its turn did not come while another refresh of the host had it.
    bool RefreshDeviceRecord(search::PrinterInfo& record) const;

    // Whether the device at the record's address or port is of the record's model.
    ModelCheck CheckDeviceModel(const search::PrinterInfo& record) const;

private:
    void CheckUsbPrinter(search::PrinterInfo& record) const;
    void CheckNetworkDevice(search::PrinterInfo& record, NetworkCheck check) const;
    void RefreshScannerRows(search::PrinterList& records, const RefreshCallbacks& callbacks) const;
    void Renew(search::PrinterInfo& record, search::PrinterInfo found) const;

    Options m_options;
    StatusTexts m_texts;
    std::stop_token m_stop;
    DeviceFinder m_finder;
};

}  // namespace devicelist
