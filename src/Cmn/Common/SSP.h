// The framework's counted pointer. Objects are made with std::make_shared.
#pragma once

#include <memory>

namespace QuorvelFramework {

template <class T>
using SSP = std::shared_ptr<T>;

}  // namespace QuorvelFramework
