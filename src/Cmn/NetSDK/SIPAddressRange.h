// The addresses from a first to a last one, both included, of either family.
#pragma once

#include "Cmn/NetSDK/SIPAddress.h"

namespace QuorvelFramework::NetSDK {

class SIPAddressRange {
public:
    enum class Direction { Forward, Reverse };

    // Steps wrap around at both ends of the address space, and keep the scope.
    class Iterator {
    public:
        Iterator() = default;
        explicit Iterator(const SIPAddress& address, Direction direction = Direction::Forward)
            : m_address(address), m_direction(direction) {}

        const SIPAddress& operator*() const { return m_address; }
        Iterator& operator++();
        bool operator==(const Iterator& other) const { return m_address == other.m_address; }

    private:
        SIPAddress m_address;
        Direction m_direction = Direction::Forward;
    };

    SIPAddressRange() = default;
    SIPAddressRange(const SIPAddress& first, const SIPAddress& last);

    // Both ends have one family and scope, and the first is not after the last.
    bool isValid() const { return m_valid; }

    Iterator begin() const { return Iterator(m_first); }
    Iterator end() const { return ++Iterator(m_last); }

private:
    SIPAddress m_first;
    SIPAddress m_last;
    bool m_valid = false;
};

}  // namespace QuorvelFramework::NetSDK
