#include "smbport/rpc/ServiceRecord.h"

#include "smbport/rpc/ServerService.h"
#include "smbport/rpc/SpoolerService.h"

namespace rpc {
namespace {

constexpr ServiceRecord::Syntax kNdrSyntax = {"8a885d04-1ceb-11c9-9fe808002b104860", 2};

}  // namespace

constexpr ServiceRecord kServerService = {
    .name = "srvsvc",
    .description = "Server services",
    .endpoint = "\\srvsvc",
    .secondaryAddress = "\\PIPE\\ntsvcs",
    .abstractSyntax = {"4b324fc8-1670-01d3-12785a47bf6ee188", 3},
    .transferSyntax = kNdrSyntax,
    .interfaceType = &kType<srvsvc_interface>,
};

constexpr ServiceRecord kSpoolerService = {
    .name = "spoolss",
    .description = "Print Spool Service",
    .endpoint = "\\spoolss",
    .secondaryAddress = "\\PIPE\\spoolss",
    .abstractSyntax = {"12345678-1234-abcd-ef000123456789ab", 1},
    .transferSyntax = kNdrSyntax,
    .interfaceType = &kType<spoolss_interface>,
};

}  // namespace rpc
