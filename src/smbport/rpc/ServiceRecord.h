// What a caller needs to bind an interface: its pipe, and its syntaxes.
#pragma once

#include <cstdint>

#include "smbport/rpc/NdrType.h"

namespace rpc {

struct ServiceRecord {
    // A UUID is written in groups of 8, 4, 4 and 16 digits.
    struct Syntax {
        const char* uuid;
        uint32_t version;
    };

    const char* name;
    const char* description;
    const char* endpoint;
    const char* secondaryAddress;
    Syntax abstractSyntax;
    Syntax transferSyntax;
    const TypeInfo* interfaceType;
};

extern const ServiceRecord kServerService;
extern const ServiceRecord kSpoolerService;

}  // namespace rpc
