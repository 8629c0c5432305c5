// The one owner behind every handle type: closes what it holds when it goes out of scope.
#pragma once

#include <utility>

namespace platform {

// `Traits` gives `Type`, `static Type Invalid()` and `static void Close(Type)`.
template <typename Traits>
class UniqueResource {
public:
    using Type = typename Traits::Type;

    UniqueResource() = default;
    explicit UniqueResource(Type value) : m_value(value) {}
    UniqueResource(UniqueResource&& other) noexcept : m_value(other.Release()) {}
    UniqueResource& operator=(UniqueResource&& other) noexcept {
        Reset(other.Release());
        return *this;
    }
    ~UniqueResource() { Reset(); }

    explicit operator bool() const { return m_value != Traits::Invalid(); }
    Type Get() const { return m_value; }

    // For functions that hand a new resource out through a pointer.
    Type* Put() {
        Reset();
        return &m_value;
    }

    [[nodiscard]] Type Release() { return std::exchange(m_value, Traits::Invalid()); }

    void Reset(Type value = Traits::Invalid()) {
        if (const Type old = std::exchange(m_value, value); old != Traits::Invalid()) {
            Traits::Close(old);
        }
    }

private:
    Type m_value = Traits::Invalid();
};

template <typename T, auto CloseFunction>
struct NullableTraits {
    using Type = T;
    static Type Invalid() { return Type{}; }
    static void Close(Type value) { CloseFunction(value); }
};

// An owner for anything that is null when absent, as in `Unique<HINTERNET, WinHttpCloseHandle>`.
template <typename T, auto CloseFunction>
using Unique = UniqueResource<NullableTraits<T, CloseFunction>>;

}  // namespace platform
