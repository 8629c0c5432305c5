// A base class that forbids copying.
#pragma once

namespace QuorvelFramework {

class SNoncopyable {
public:
    SNoncopyable(const SNoncopyable&) = delete;
    SNoncopyable& operator=(const SNoncopyable&) = delete;

protected:
    SNoncopyable() = default;
    ~SNoncopyable() = default;
};

}  // namespace QuorvelFramework
