// The request codes of the control device, their argument records, and the flags that callers give and get.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "smbport/platform/Socket.h"

namespace smb {

// Flags of a session. The lowest four are the server's security mode.
constexpr uint32_t kUserLevelSecurity = 0x1;
constexpr uint32_t kEncryptedPasswords = 0x2;
constexpr uint32_t kSignaturesEnabled = 0x4;
constexpr uint32_t kSignaturesRequired = 0x8;
// Three generations of servers that their quirks give away.
constexpr uint32_t kServerNt4 = 0x100;
constexpr uint32_t kServerWindows5 = 0x200;
constexpr uint32_t kServerWindows95 = 0x400;
constexpr uint32_t kKerberosOffered = 0x20000;
constexpr uint32_t kNoKerberosPrincipal = 0x40000;
constexpr uint32_t kAuthenticated = 0x80000;

// Flags of a session that its caller chooses.
constexpr uint32_t kOptionNeverReuse = 0x100000;
constexpr uint32_t kOptionKerberos = 0x200000;
constexpr uint32_t kOptionGuest = 0x400000;
constexpr uint32_t kOptionAnonymous = 0x800000;
constexpr uint32_t kOptionNoLmResponse = 0x2000000;
constexpr uint32_t kOptionRequireNtlmV2 = 0x4000000;
constexpr uint32_t kOptionNtlmV1 = 0x10000000;
constexpr uint32_t kOptionServerDomain = 0x20000000;
constexpr uint32_t kOptionMask = 0x7FF00000;

// NegotiateRecord::flags. With the first, a connect that takes long ends with kRefused if port 139 answers sooner.
constexpr uint32_t kNegotiateTryPort139 = 0x1;
constexpr uint32_t kNegotiateReused = 0x4;

constexpr uint32_t kRecordVersion = 160;
constexpr size_t kMaxCopyIn = 32768;
constexpr size_t kMaxNameLength = 128;
constexpr size_t kMaxShareNameLength = 240;
constexpr size_t kMaxSetupWords = 3;

// An address in the caller's memory. What does not fit a pointer is ignored.
class alignas(8) CallerAddress {
public:
    CallerAddress() = default;
    explicit CallerAddress(const void* memory) : m_value(reinterpret_cast<uintptr_t>(memory)) {}

    // Empty for a null address.
    std::span<uint8_t> Memory(size_t size) const {
        auto* start = reinterpret_cast<uint8_t*>(static_cast<uintptr_t>(m_value));  // NOLINT(performance-no-int-to-ptr)
        return {start, start != nullptr ? size : 0};
    }

private:
    uint64_t m_value = 0;
};

// The text in a field of a record, which need not end in a zero when it fills the field.
inline std::string_view FieldText(std::span<const char> field, size_t maxLength = SIZE_MAX) {
    const std::string_view text(field.data(), field.size());
    return text.substr(0, text.find('\0')).substr(0, maxLength);
}

// The form of the server's and the local address. A name with a scope makes it longer.
struct NetBiosAddress {
    uint8_t length = sizeof(NetBiosAddress);
    uint8_t family = 0;
    std::array<uint8_t, 2> reserved = {};
    SocketAddress host;
    // Labels with their length in front, ending in an empty one; the first is the name, encoded as in RFC 1001.
    std::array<uint8_t, 34> name = {};
};

struct NegotiateRecord {
    uint32_t version = kRecordVersion;
    uint32_t flags = 0;
    uint32_t capabilities = 0;  // out
    uint32_t sessionFlags = 0;  // out
    uint32_t serverAddressLength = 0;
    uint32_t localAddressLength = 0;
    CallerAddress serverAddress;
    CallerAddress localAddress;
    uint32_t options = 0;
    uint32_t reconnectSeconds = 0;
    uint32_t owner = 0;
    char serverName[256] = {};
    char localName[16] = {};
    char principalUser[129] = {};     // out, of a reused session
    char serverPrincipal[1025] = {};  // out, when the server offers Kerberos
    char userName[129] = {};          // in, and out for a reused session
    uint8_t reserved[49] = {};
};

struct SessionSetupRecord {
    uint32_t version = kRecordVersion;
    uint32_t options = 0;
    char userName[129] = {};
    // The user name in capitals, for NTLMv2. May stay empty when the name is ASCII.
    char upperCaseUserName[129] = {};
    char password[129] = {};
    char domain[16] = {};
    char clientPrincipal[1025] = {};
    char serverPrincipal[1025] = {};
    uint8_t reserved[43] = {};
};

enum class ShareType : uint32_t { Disk = 0, Printer = 1, Serial = 2, Pipe = 3, Any = 4 };

struct ShareRecord {
    uint32_t version = kRecordVersion;
    ShareType type = ShareType::Any;
    char name[256] = {};
};

// What the server's last reply said: the status when flags2 has kFlags2NtStatus, else class and code.
struct ServerStatus {
    uint8_t errorClass = 0;
    uint16_t errorCode = 0;
    uint32_t status = 0;
};

struct RequestRecord {
    uint32_t version = kRecordVersion;
    uint8_t command = 0;
    uint8_t wordCount = 0;
    uint16_t byteCount = 0;
    uint32_t replySize = 0;
    uint16_t replyByteCount = 0;  // out
    uint16_t replyFlags2 = 0;     // out
    uint8_t replyWordCount = 0;   // out
    ServerStatus replyStatus;     // out
    CallerAddress words;
    CallerAddress bytes;
    // Gets the reply's words, and its bytes behind them.
    CallerAddress reply;
    uint8_t reserved[8] = {};
};

// With a name it is a Transaction, without one a Transaction2.
struct TransactionRecord {
    uint32_t version = kRecordVersion;
    uint32_t nameLength = 0;
    uint16_t setupCount = 0;
    uint16_t parameterCount = 0;
    uint16_t dataCount = 0;
    uint16_t replyParameterCount = 0;  // in: the room; out: what came
    uint16_t replyDataCount = 0;       // likewise
    uint16_t replyFlags2 = 0;          // out
    CallerAddress setup;
    ServerStatus replyStatus;  // out
    CallerAddress name;
    CallerAddress parameters;
    CallerAddress data;
    CallerAddress replyParameters;
    CallerAddress replyData;
    uint8_t reserved[16] = {};
};

struct ReadWriteRecord {
    uint32_t version = kRecordVersion;
    uint32_t count = 0;  // in: asked; out: transferred
    uint64_t offset = 0;
    uint16_t fileId = 0;
    CallerAddress buffer;
    uint8_t reserved[8] = {};
};

struct ServerTextsRecord {
    char nativeOs[256] = {};
    char nativeLanManager[256] = {};
};

// A code holds the direction, the size of its record, the group letter 'n' and the request's number.
enum class ControlCode : uint32_t {
    Request = 0xC0406E66,          // RequestRecord
    Transaction = 0xC0606E67,      // TransactionRecord
    Read = 0xC0286E6B,             // ReadWriteRecord
    Write = 0xC0286E6C,            // ReadWriteRecord
    Negotiate = 0xC6786E6D,        // NegotiateRecord
    SessionSetup = 0x89C86E6E,     // SessionSetupRecord
    TreeConnect = 0x81086E6F,      // ShareRecord
    TreeDisconnect = 0x81086E70,   // ShareRecord
    GetFlags2 = 0x40026E71,        // uint16_t
    GetState = 0x40026E72,         // uint16_t: kIsConnected or kNotConnected
    StopConnecting = 0x40026E73,   // uint16_t, unused
    GetSessionFlags = 0x40046E74,  // uint32_t
    GetServerTexts = 0x42006E75,   // ServerTextsRecord
    Cancel = 0x40026EC8,           // uint16_t, unused
    Release = 0x40026EC9,          // uint16_t, unused
};

constexpr size_t RecordSize(ControlCode code) {
    return static_cast<uint32_t>(code) >> 16 & 0x1FFF;
}

}  // namespace smb
