// The client's error numbers. They are the BSD values on every system, and so are not those of <cerrno>.
#pragma once

namespace smb {

// Unscoped, so that `if (const Error error = Step())` reads as "if it failed".
enum Error : int {
    kOk = 0,
    kNotPermitted = 1,
    kNoEntry = 2,
    kInterrupted = 4,
    kIoError = 5,
    kNotConfigured = 6,
    kTooBig = 7,
    kBadHandle = 9,
    kDeadlock = 11,
    kNoMemory = 12,
    kAccessDenied = 13,
    kBadAddress = 14,
    kBusy = 16,
    kExists = 17,
    kCrossDevice = 18,
    kNoDevice = 19,
    kNotDirectory = 20,
    kIsDirectory = 21,
    kInvalid = 22,
    kTooManyFiles = 24,
    kTextBusy = 26,
    kFileTooBig = 27,
    kNoSpace = 28,
    kIllegalSeek = 29,
    kReadOnly = 30,
    kTooManyLinks = 31,
    kBrokenPipe = 32,
    kOutOfRange = 34,
    kWouldBlock = 35,
    kInProgress = 36,
    kAlready = 37,
    kMessageSize = 40,
    kNoProtocolOption = 42,
    kNotSupported = 45,
    kAddressInUse = 48,
    kAddressUnavailable = 49,
    kNetworkUnreachable = 51,
    kNetworkReset = 52,
    kConnectionAborted = 53,
    kConnectionReset = 54,
    kNoBuffer = 55,
    kIsConnected = 56,
    kNotConnected = 57,
    kShutDown = 58,
    kTimedOut = 60,
    kRefused = 61,
    kNameTooLong = 63,
    kHostUnreachable = 65,
    kNotEmpty = 66,
    kTooManyUsers = 68,
    kQuotaExceeded = 69,
    kBadMessage = 72,
    kNotImplemented = 78,
    kAuthentication = 80,
    kCancelled = 89,
    kNoData = 96,
    kProtocolError = 100,
    kTimerExpired = 101,

    // Problems with the account, which no BSD number describes.
    kAccountRestricted = -5042,
    kPasswordMustChange = -5045,
    kPasswordPolicy = -5046,

    // Only between the error tables and the request layer, which answers kTooBig for it.
    kMoreData = 0x7FFF,
};

// The number for a Win32 or Windows Sockets code.
Error smbp_native_to_errno(int code);

// The number for the calling thread's last failed socket call.
Error smbp_last_socket_errno();

}  // namespace smb
