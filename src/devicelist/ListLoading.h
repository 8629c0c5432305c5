// Takes the devices of a document into the dialog's lists, and asks those without a MAC address for it.
#pragma once

#include <string>

#include "devicelist/DeviceFinder.h"
#include "devicelist/DeviceListXml.h"
#include "devicelist/Session.h"

namespace devicelist {

// Whether its address is the port of a USB printer, as hosts spell those: with "USB" or "usb" in it.
bool NamesPrinterPort(const search::PrinterInfo& record);

// Whether its address is the port of a USB printer or scanner, as hosts spell those.
bool IsOnUsb(const search::PrinterInfo& record);

// Gives a device that the host described what it may have left out: the kind of connection and the MAC address.
void CompleteHostDevice(search::PrinterInfo& record, const DeviceFinder& finder);

// The devices of the option document, completed. One with neither an address nor a MAC address is dropped.
search::PrinterList ReadOptionDeviceList(const Options& options, const DeviceFinder& finder);

// The host's texts win: the record takes those of the last host device with its address and MAC address.
void CopyOptionLocationAndComment(search::PrinterInfo& record, const search::PrinterList& hostDevices);

// The rows of a dialog.
class ListRows {
public:
    // Lists the device in place of its old row, if it has one; may change the record.
    virtual void InputDevice(search::PrinterInfo& record, bool select, bool front) = 0;

    // Ends a load that has a remembered address; `record` is null when no device has it. In DialogMode::Select the
    // device is to become the one selected row.
    virtual void SelectRemembered(const search::PrinterInfo* record, bool fromFile) = 0;

protected:
    ~ListRows() = default;
};

enum class ListSource { File, Text };

// Appends the devices to `savedList` and lists them, those on USB last and at the top; without `rows` they keep their
// order. Sets the session's selected address: the file's, or that of a text's last device. True when a USB device
// was listed.
bool AddPrintersToPrinterList(DeviceList source, ListSource from, Session& session, search::PrinterList& savedList,
                              ListRows* rows);

}  // namespace devicelist
