// Turns the values that printers answer into text to show.
#pragma once

#include "Cmn/SNMPSDK2/SSNMPValue.h"

namespace QuorvelFramework::SNMPSDK2 {

// A string's UTF-8 text without blanks and quotes around it, and without the two length bytes that some printers put
// in front. Empty for erased memory (nothing but 0xFF), for malformed text and for any other type.
SString SNMPValueToText(const SSNMPValue& value);
// Its first characters, no more UTF-16 units than `longest`; only those are decoded.
SString SNMPValueToText(const SSNMPValue& value, std::size_t longest);

// "00 1A 2B 3C 4D 5E" for a string of six bytes; otherwise empty.
SString FormatMACAddress(const SSNMPValue& value);

}  // namespace QuorvelFramework::SNMPSDK2
