// The start and stop of the system's sockets, which WinSock needs before any socket call and POSIX does not.
#pragma once

namespace QuorvelFramework::NetSDK {

// Takes a reference on WinSock 2.2, and gives it back. Only a start that succeeded may be stopped: the count is shared
// with the host.
bool StartSocketSystem();
void StopSocketSystem();

}  // namespace QuorvelFramework::NetSDK
