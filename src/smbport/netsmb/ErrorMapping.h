// The client's error numbers for the errors that a server reports.
#pragma once

#include <cstdint>

#include "smbport/platform/Error.h"

namespace smb {

// The DOS error for "more data" answers kMoreData. Its status, a warning, is ReplyHeader::ServerError's to take.
Error smb_maperror(uint8_t errorClass, uint16_t code);
Error smb_maperr32(uint32_t status);

}  // namespace smb
