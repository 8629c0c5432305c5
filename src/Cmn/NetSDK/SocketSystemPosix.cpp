#include "Cmn/NetSDK/SocketSystem.h"

namespace QuorvelFramework::NetSDK {

// POSIX sockets are there from the start, so there is no reference to take.
bool StartSocketSystem() {
    return false;
}

void StopSocketSystem() {}

}  // namespace QuorvelFramework::NetSDK
