// The one record in which a device travels: from a search, through lists and dialogs, into documents and back.
// The members that a device list stores are named after their elements.
#pragma once

#include <list>
#include <string>
#include <string_view>

namespace search {

// Values of `iotype`, which are also the kinds of search.
inline constexpr wchar_t kIoTypeNetwork[] = L"Network";
inline constexpr wchar_t kIoTypeLocal[] = L"Local";

// Values of `resultcode`.
constexpr int kResultSameDevice = 0;
constexpr int kResultNotOperating = 1;
constexpr int kResultOtherDevice = 2;
constexpr int kResultNotChecked = 4;

// The list column that shows the address, unless the host names another.
constexpr int kDefaultAddressColumn = 3;

struct PrinterInfo {
    std::wstring devicename;  // sysName, or the USB product text
    std::wstring modelname;
    std::wstring location;    // sysLocation
    std::wstring ipaddress;   // For a USB device, its port name
    std::wstring status;      // "Normal", "Warning", "Error" or empty
    std::wstring macaddress;  // 12 upper-case hexadecimal digits, or empty
    std::wstring deviceid;    // The IEEE 1284 device identifier
    std::wstring ext;         // The maker's extended identifier
    std::wstring ipv6address;
    std::wstring systemdescription;
    std::wstring serialnumber;
    std::wstring iotype;

    // What the dialog's list shows, and the row's states, which travel with the record when the list is sorted.
    int addresscolumn = 0;  // 1 to 5: the column that is sorted as addresses
    std::wstring column1;
    std::wstring column2;
    std::wstring column3;
    std::wstring column4;
    std::wstring column5;
    int checkstate = 0;
    int selectstate = 0;
    int hoverstate = 0;
    int applied = 0;  // 1 once a login to the device has succeeded

    std::wstring listedprintername;  // "[address]model"
    std::wstring drivername;
    std::wstring printername;
    std::wstring modeltext;   // The model as the device reported it; no document carries it
    std::wstring devicepath;  // The address, or the USB interface path
    std::wstring scannerport;
    std::wstring port;
    std::wstring reserved1;
    std::wstring reserved2;
    int mode = 0;
    int resultcode = kResultSameDevice;  // The outcome of the last status check
    std::wstring resultmessage;
    std::wstring vid;  // "0x" and four digits
    std::wstring pid;
    std::wstring iodetail;  // "printer" or "scan"
    std::wstring vendor;
    std::wstring comment;       // The user's
    std::wstring userlocation;  // Starts as `location`; the user may change it
    std::wstring productname;   // Vendor and model
    bool reserved3 = false;
    bool additionalinfodone = false;  // MAC address, status and extended identifier have been fetched
    bool faxcapable = false;
    bool scannercapable = false;
    std::wstring systemdevicename;

    bool operator==(const PrinterInfo&) const = default;
};

using PrinterList = std::list<PrinterInfo>;

// Hosts rely on this test: any address with "USB" in it is a port name, a host name like "MYUSB" too.
inline bool IsUsbPortName(std::wstring_view address) {
    return address.find(L"USB") != std::wstring_view::npos;
}

inline const wchar_t* IoTypeOfAddress(std::wstring_view address) {
    return IsUsbPortName(address) ? kIoTypeLocal : kIoTypeNetwork;
}

}  // namespace search
