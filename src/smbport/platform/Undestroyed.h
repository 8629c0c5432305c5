// Storage for the client's process-wide state.
#pragma once

namespace smb {

// A value whose destructor never runs. A host may exit with the client still started: its threads then either still
// use the state, or were killed and cannot be waited for. A stopped client has emptied the state itself.
template <typename T>
class Undestroyed {
public:
    Undestroyed() : m_value() {}
    ~Undestroyed() {}  // NOLINT(modernize-use-equals-default): the default one would be deleted
    Undestroyed(const Undestroyed&) = delete;
    Undestroyed& operator=(const Undestroyed&) = delete;

    T* operator->() { return &m_value; }
    T& operator*() { return m_value; }

private:
    union {
        T m_value;
    };
};

}  // namespace smb
