// The option document, in which a host says how the dialog is to look and where its settings and its list are kept.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "devicelist/DialogMode.h"
#include "search/PrinterInfo.h"

namespace devicelist {

inline constexpr wchar_t kDefaultVendor[] = L"Quorvel";

// The values given here are those of a call without a document.
struct Options {
    std::wstring xml;  // The document itself, for its device list

    std::wstring vendor = kDefaultVendor;
    std::wstring appName;
    std::wstring communityKey;   // The name of the registry value that holds the community
    std::wstring xmlDevicePath;  // The saved list's folder, in place of the application name
    std::wstring ipRangePath;    // The registry subkey of the last range and the column widths
    std::wstring muiFileName;    // Empty for the language library's usual names

    std::wstring ioType = search::kIoTypeNetwork;  // "Network", "Local" or "All"
    bool searchUsbScanner = false;

    DialogMode dialogMode = DialogMode::None;
    int basicColumn = search::kDefaultAddressColumn;
    bool showStatusIcon = false;
    bool properties = false;  // Offer the Properties button, and show the user's location text
    std::wstring dialogCaption;

    // Replacements for the dialog's own texts; empty for none.
    std::wstring caption;
    std::wstring addButtonText;
    std::array<std::wstring, 5> columnCaptions;

    std::wstring loginId;
    std::wstring loginPassword;
    int loginIsSavedId = 0;
    int isOpenedCts = 0;
};

// The text of the first element that the XPath selects; empty when there is none or the document is malformed.
std::wstring GetOptionValue(std::wstring_view optionXml, std::wstring_view path);

// Null changes nothing. A key that is missing, as all are in a malformed document, gets the default of a document:
// not always that of no document.
void ReadOptionXml(const wchar_t* optionXml, Options& options);

// The same, but only for a well-formed document.
bool SetOptionXml(const wchar_t* optionXml, Options& options);

// For the exports that take either an option document or an application name.
Options OptionsFromText(const wchar_t* text);

std::wstring VendorOrDefault(std::wstring_view vendor);

}  // namespace devicelist
