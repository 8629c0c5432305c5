/*
 * Translates what a server reports, either a class with a code or a 32-bit status, into the
 * client's own errors by searching constant tables. smb_maperror lets the class choose the table,
 * because one code means different things in different classes: 2 is kNoEntry in the DOS table and
 * kAuthentication in the server table. smb_maperr32 has a single table, keyed by the low bits of
 * the status. A code that is looked up and has no row still gives a failure, not kOk.
 */
#include "smbport/netsmb/ErrorMapping.h"

#include <algorithm>
#include <optional>
#include <span>

#include "smbport/netsmb/Protocol.h"
#include "smbport/platform/Debug.h"

namespace smb {
namespace {

struct Row {
    uint32_t code;
    Error error;
};

// The rows for 18 and 158 answer kOk, so kOk from smb_maperror does not prove that the server sent
// 0:0. The row for 0xFFFF matches that one code and is no default.
constexpr Row kDosErrors[] = {
    {1, kInvalid},        {2, kNoEntry},       {3, kNoEntry},        {4, kTooManyFiles},   {5, kAccessDenied},
    {6, kBadHandle},      {7, kIoError},       {8, kNoMemory},       {9, kBadAddress},     {10, kInvalid},
    {11, kInvalid},       {12, kAccessDenied}, {13, kTooBig},        {15, kNotConfigured}, {16, kInvalid},
    {17, kCrossDevice},   {18, kOk},           {21, kNotConfigured}, {32, kBusy},          {33, kDeadlock},
    {66, kNoEntry},       {67, kNoEntry},      {80, kExists},        {87, kInvalid},       {123, kNoEntry},
    {124, kNotSupported}, {145, kNotEmpty},    {158, kOk},           {183, kExists},       {234, kMoreData},
    {0xFFFF, kInvalid},
};

constexpr Row kServerErrors[] = {
    {1, kInvalid}, {2, kAuthentication}, {3, kIoError},         {4, kAccessDenied}, {5, kNetworkReset},
    {6, kNoEntry}, {91, kAccessDenied},  {2239, kNotPermitted}, {0xFFFF, kInvalid},
};

// Codes missing here come out as kIoError without a debug message, unlike gaps in the other two
// class tables.
constexpr Row kHardwareErrors[] = {
    {19, kReadOnly},   {20, kNoDevice}, {21, kIoError},  {22, kIoError},  {23, kIoError},
    {24, kBadMessage}, {31, kIoError},  {32, kTextBusy}, {33, kDeadlock}, {39, kFileTooBig},
};

// By the status without its severity.
constexpr Row kStatusErrors[] = {
    {0x001, kInvalid},
    {0x002, kNotImplemented},
    {0x005, kAccessDenied},
    {0x006, kBadAddress},
    {0x007, kQuotaExceeded},
    {0x008, kBadHandle},
    {0x00C, kTimerExpired},
    {0x00D, kInvalid},
    {0x00E, kNoDevice},
    {0x00F, kNoEntry},
    {0x011, kNoData},
    {0x013, kIoError},
    {0x015, kIllegalSeek},
    {0x016, kWouldBlock},
    {0x017, kNoMemory},
    {0x018, kAddressInUse},
    {0x019, kInvalid},
    {0x01A, kAddressInUse},
    {0x022, kAccessDenied},
    {0x023, kMessageSize},  // the caller's room is too small for anything to come
    {0x02F, kMessageSize},
    {0x033, kNoEntry},
    {0x034, kNoEntry},
    {0x035, kExists},
    {0x039, kNotDirectory},
    {0x03A, kNoEntry},
    {0x041, kRefused},
    {0x043, kBusy},
    {0x044, kQuotaExceeded},
    {0x054, kIoError},
    {0x055, kAccessDenied},
    {0x056, kAccessDenied},
    {0x062, kAccountRestricted},
    {0x06A, kAuthentication},
    {0x06B, kAuthentication},
    {0x06C, kPasswordPolicy},
    {0x06D, kAuthentication},
    {0x06E, kAccountRestricted},
    {0x06F, kAccountRestricted},
    {0x070, kAccessDenied},
    {0x071, kPasswordMustChange},
    {0x072, kAccountRestricted},
    {0x07E, kWouldBlock},
    {0x07F, kNoSpace},
    {0x08F, kOutOfRange},
    {0x091, kOutOfRange},
    {0x093, kOutOfRange},
    {0x095, kOutOfRange},
    {0x0A0, kBadAddress},
    {0x0A2, kReadOnly},
    {0x0AC, kNotImplemented},
    {0x0AD, kBrokenPipe},
    {0x0AE, kBrokenPipe},
    {0x0B0, kBrokenPipe},
    {0x0B2, kIsConnected},
    {0x0B5, kTimedOut},
    {0x0BA, kIsDirectory},
    {0x0BB, kNotImplemented},
    {0x0BC, kRefused},
    {0x0BF, kBusy},
    {0x0C0, kNoDevice},
    {0x0CA, kAccessDenied},
    {0x0CC, kNoEntry},
    {0x0D0, kTooManyUsers},
    {0x0D2, kIoError},
    {0x101, kNotEmpty},
    {0x103, kNotDirectory},
    {0x106, kNameTooLong},
    {0x11F, kTooManyFiles},
    {0x120, kCancelled},
    {0x121, kNotPermitted},
    {0x135, kNoEntry},
    {0x13C, kShutDown},
    {0x148, kNotSupported},
    {0x14B, kBrokenPipe},
    {0x15B, kAuthentication},
    {0x178, kIoError},
    {0x186, kProtocolError},
    {0x193, kAccountRestricted},
    {0x20A, kAddressInUse},
    {0x20C, kConnectionAborted},
    {0x20D, kNetworkReset},
    {0x224, kPasswordMustChange},
    {0x22D, kWouldBlock},
    {0x234, kAccountRestricted},
    {0x236, kRefused},
    {0x23C, kNetworkUnreachable},
    {0x23D, kHostUnreachable},
    {0x23E, kNoProtocolOption},
    {0x23F, kHostUnreachable},
    {0x241, kConnectionAborted},
    {0x247, kAccountRestricted},
    {0x254, kAddressInUse},
    {0x255, kAddressInUse},
    {0x256, kQuotaExceeded},
    {0x257, kNoEntry},
    {0x259, kQuotaExceeded},
    {0x25A, kPasswordPolicy},
    {0x25B, kPasswordPolicy},
    {0x25C, kPasswordPolicy},
    {0x265, kTooManyLinks},
};

// Set in warnings and errors alike, clear in success and information statuses.
constexpr uint32_t kStatusFailureBit = 0x80000000;
// Drops the top three bits but keeps the facility, so only statuses of facility 0 can match a row:
// 0xC0000022 becomes 0x22, kAccessDenied, while 0xC0020001 becomes 0x20001 and finds nothing.
constexpr uint32_t kStatusCodeMask = 0x1FFFFFFF;

// An empty result means no row, which keeps a missing code apart from a row that maps to kOk. The
// search is linear and takes the first match, so rows need no order, but a duplicate further down
// would be ignored.
std::optional<Error> Find(std::span<const Row> table, uint32_t code) {
    const auto row = std::ranges::find(table, code, &Row::code);
    return row != table.end() ? std::optional(row->error) : std::nullopt;
}

}  // namespace

Error smb_maperror(uint8_t errorClass, uint16_t code) {
    // Only 0:0 is success here; class 0 with another code picks no table and ends as kBadMessage.
    if (errorClass == 0 && code == 0) {
        return kOk;
    }
    std::optional<Error> error;
    if (errorClass == kErrorClassDos) {
        error = Find(kDosErrors, code);
    } else if (errorClass == kErrorClassServer) {
        error = Find(kServerErrors, code);
    } else if (errorClass == kErrorClassHardware) {
        error = Find(kHardwareErrors, code).value_or(kIoError);
    }
    if (!error) {
        DebugPrint("!ERROR! %s: Unmapped DOS error %d:%d\n", "smb_maperror", errorClass, code);
    }
    return error.value_or(kBadMessage);
}

Error smb_maperr32(uint32_t status) {
    if ((status & kStatusFailureBit) == 0) {
        return kOk;
    }
    // The severity is gone after the mask, so a warning finds the same row as an error: 0x80000005
    // would come out as kAccessDenied. A caller that needs a warning told apart has to look at it
    // before calling.
    const std::optional<Error> error = Find(kStatusErrors, status & kStatusCodeMask);
    if (!error) {
        DebugPrint("!ERROR! %s: no direct map for 32 bit server error (0x%x)\n", "smb_maperr32", status);
    }
    return error.value_or(kIoError);
}

}  // namespace smb
