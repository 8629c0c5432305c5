// The numbers of SMB1 (MS-CIFS, MS-SMB) that the client uses.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace smb {

enum class Command : uint8_t {
    Read = 0x0A,
    Write = 0x0B,
    Transaction = 0x25,
    TransactionSecondary = 0x26,
    Echo = 0x2B,
    ReadAndX = 0x2E,
    WriteAndX = 0x2F,
    CloseAndTreeDisconnect = 0x31,
    Transaction2 = 0x32,
    Transaction2Secondary = 0x33,
    TreeConnect = 0x70,
    TreeDisconnect = 0x71,
    Negotiate = 0x72,
    SessionSetupAndX = 0x73,
    LogoffAndX = 0x74,
    TreeConnectAndX = 0x75,
    NtTransact = 0xA0,
};

constexpr std::array<uint8_t, 4> kProtocolId = {0xFF, 'S', 'M', 'B'};

// The header.
constexpr size_t kHeaderSize = 32;
constexpr size_t kCommandOffset = 4;
constexpr size_t kSignatureOffset = 14;
constexpr size_t kSignatureSize = 8;
constexpr size_t kTreeIdOffset = 24;
constexpr size_t kUserIdOffset = 28;
constexpr size_t kMultiplexIdOffset = 30;

constexpr uint16_t kNoTreeId = 0xFFFF;
constexpr uint16_t kNoUserId = 0xFFFF;
constexpr uint16_t kNoFileId = 0xFFFF;
constexpr uint8_t kNoAndXCommand = 0xFF;
// The command, a reserved byte and an offset open the words of every AndX message.
constexpr size_t kAndXSize = 4;

constexpr uint8_t kFlagsCaseless = 0x08;

constexpr uint16_t kFlags2LongNames = 0x0001;
constexpr uint16_t kFlags2Signatures = 0x0004;
constexpr uint16_t kFlags2ExtendedSecurity = 0x0800;
constexpr uint16_t kFlags2NtStatus = 0x4000;
constexpr uint16_t kFlags2Unicode = 0x8000;

constexpr uint32_t kCapUnicode = 0x4;
constexpr uint32_t kCapLargeFiles = 0x8;
constexpr uint32_t kCapNtCommands = 0x10;
constexpr uint32_t kCapNtStatus = 0x40;
constexpr uint32_t kCapLargeRead = 0x4000;
constexpr uint32_t kCapLargeWrite = 0x8000;
constexpr uint32_t kCapUnix = 0x800000;
constexpr uint32_t kCapExtendedSecurity = 0x80000000;

constexpr uint16_t kActionGuest = 1;

constexpr uint8_t kErrorClassDos = 1;
constexpr uint8_t kErrorClassServer = 2;
constexpr uint8_t kErrorClassHardware = 3;
constexpr uint16_t kDosErrorNoAccess = 5;
constexpr uint16_t kDosErrorMoreData = 234;

using Challenge = std::array<uint8_t, 8>;

}  // namespace smb
