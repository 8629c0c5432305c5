// The adapters between a session's digest steps and the MD5 and SHA-1 containers.
#pragma once

#include "crypto/cral/ContainerHolder.h"

namespace crypto {

CrALResult CryptoCore_MD5_Init(CrALContainerHolder& holder);
CrALResult CryptoCore_MD5_Update(CrALContainerHolder& holder, ByteView data);
CrALResult CryptoCore_MD5_Final(CrALContainerHolder& holder, SecureBytes& digest);

CrALResult CryptoCore_SHA1_Init(CrALContainerHolder& holder);
CrALResult CryptoCore_SHA1_Update(CrALContainerHolder& holder, ByteView data);
CrALResult CryptoCore_SHA1_Final(CrALContainerHolder& holder, SecureBytes& digest);

}  // namespace crypto
