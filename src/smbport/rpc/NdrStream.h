// One pass over one buffer of stub data, marshalling or unmarshalling a request or a response.
#pragma once

#include <functional>
#include <string_view>

#include "platform/Bytes.h"
#include "smbport/rpc/NdrHeap.h"
#include "smbport/rpc/NdrType.h"

namespace rpc {

enum class Operation : uint8_t { None = 0, Marshal = 1, Unmarshal = 2 };

enum class NdrError : int16_t {
    None = 0,
    AllocationFailed = -1,
    InvalidOperation = -2,
    BeyondData = -3,
    GrowFailed = -4,
    PadFailed = -5,
    SwitchOnNonUnion = -7,
    IllegalSwitchValue = -8,
    UnionWithoutSwitch = -9,
    CountMismatch = -10,
    ConformantArrayMissing = -11,
    ConformantArrayUnexpected = -12,
    SecondConformantArray = -13,
    ArrayOfVariableType = -15,
    PointerOrArrayOfUnion = -16,
    InvalidOuterForm = -17,
    QueuedUnion = -18,
    VariableParameterInPlace = -20,
    InvalidMemberForm = -21,
    // No -22: a count word is put when marshalling and got when unmarshalling, never the other way round.
    StringTooLong = -24,
    StringOffset = -25,
    HeaderWordOutsideItem = -26,
    InvalidUtf8 = -27,
    NullReferencePointer = -28,
};

class NdrStream {
public:
    struct Options {
        bool swap = false;          // The peer's numbers are big-endian. What we write never is.
        bool noTerminator = false;  // Strings are sent without their zero.
        std::function<void(std::string_view line)> traceSink;
    };

    // Items wait here until the value that points to them has been placed.
    struct Queue {
        Reference* tail = nullptr;
        Reference* current = nullptr;
    };

    // `data` is what an unmarshalling stream reads. The heap must outlive all that the stream unmarshals.
    NdrStream(Operation operation, Direction direction, NdrHeap* heap, platform::ByteView data = {});
    NdrStream(const NdrStream&) = delete;
    NdrStream& operator=(const NdrStream&) = delete;
    virtual ~NdrStream();

    Operation GetOperation() const { return m_operation; }
    Direction GetDirection() const { return m_direction; }
    bool IsMarshalling() const { return m_operation == Operation::Marshal; }
    NdrError Error() const { return m_error; }
    uint16_t ErrorReference() const { return m_errorReference; }

    // The stub data written or read so far.
    platform::ByteView Data() const { return platform::ByteView(m_buffer).first(m_highWater); }

    // Records and reports an error, and gives false. The error reference is the line that found it.
    bool Fail(NdrError error, const Reference* reference, int line = __builtin_LINE());

    // Fails unless the stream either marshals or unmarshals.
    bool CheckOperation(const Reference& reference);

    // Makes sure of `size` bytes behind the scan offset, and ends the reference there.
    bool Reserve(Reference& reference, uint64_t size);

    // Puts or gets, as the operation has it, one number at the reference's wire offset.
    bool Transfer(const Reference& reference, std::span<std::byte> value, uint32_t distance = 0);

    // The stream operations, which another kind of stream may replace.
    virtual std::byte* Allocate(size_t size, const Reference& reference);
    virtual bool Free(std::byte* block, const Reference& reference);
    virtual bool Grow(uint64_t wanted, const Reference& reference);
    virtual bool Pad(uint32_t offset, uint32_t size, const Reference& reference);
    virtual bool Get(uint32_t offset, std::span<std::byte> value, bool swap, const Reference& reference);
    virtual bool Put(uint32_t offset, std::span<const std::byte> value, bool swap, const Reference& reference);
    virtual void Trace(std::string_view text, const Reference* reference);
    virtual void ReportError(const Reference* reference);
    virtual void Reset();

    Options options;
    Queue queue;
    uint32_t scanOffset = 0;  // Where the next item is placed.

private:
    // The part of the buffer that exists within this range.
    std::span<std::byte> Range(uint32_t offset, size_t size);
    void TraceTransfer(const char* verb, uint32_t offset, size_t size, bool swap, const Reference& reference);

    Operation m_operation;
    Direction m_direction;
    NdrHeap* m_heap;
    platform::Bytes m_buffer;
    uint32_t m_highWater = 0;
    NdrError m_error = NdrError::None;
    uint16_t m_errorReference = 0;
};

}  // namespace rpc
