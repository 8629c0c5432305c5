// A stream with its heap, and stub data written as words of hexadecimal digits.
#pragma once

#include <string>

#include "lab/Hex.h"
#include "smbport/rpc/NdrDescription.h"
#include "smbport/rpc/NdrEngine.h"

namespace rpc::test {

// "pppppppp" stands for a pointer that isn't null.
inline platform::Bytes Wire(std::string words) {
    std::replace(words.begin(), words.end(), 'p', '1');
    return lab::Hex(words);
}

struct Pass {
    // Marshals.
    explicit Pass(Direction direction = Direction::In) : stream(Operation::Marshal, direction, &heap) {}

    // Unmarshals.
    explicit Pass(platform::ByteView data, Direction direction = Direction::In)
        : stream(Operation::Unmarshal, direction, &heap, data) {}

    // One value as a parameter; gives the stream's error.
    NdrError Value(const TypeInfo& type, void* local, Form form = Form::InPlace, uint32_t control = 0) {
        Reference value{.stream = &stream,
                        .type = &type,
                        .name = "value",
                        .local = static_cast<std::byte*>(local),
                        .form = form,
                        .size = control,
                        .switchValue = control};
        return Outcome(OperationStep(value));
    }

    template <typename Interface>
    NdrError Call(uint32_t switchValue, void* block) {
        return Outcome(ProcessCall(stream, kType<Interface>, switchValue, block));
    }

    // The stub data, with the words that `expected` has as pointers shown so if they aren't null.
    std::string Words(std::string_view expected = {}) const {
        std::string text = lab::HexDigits(stream.Data());
        for (size_t at = 8; at < text.size(); at += 9) {
            text.insert(at, " ");
        }
        for (size_t at = expected.find('p'); at < text.size(); at = expected.find('p', at + 8)) {
            text.replace(at, 8, text.substr(at, 8) != "00000000" ? "pppppppp" : "00000000");
        }
        return text;
    }

    NdrHeap heap;
    NdrStream stream;

private:
    NdrError Outcome(bool succeeded) const {
        if (succeeded != (stream.Error() == NdrError::None)) {
            throw std::logic_error("the result and the stream's error disagree");
        }
        return stream.Error();
    }
};

}  // namespace rpc::test
