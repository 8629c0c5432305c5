// Security identifiers, access lists and descriptors, for interfaces that need them. They are simpler than the
// published layouts: one sub-authority, one entry a list, and plain words for a descriptor's parts.
#pragma once

#include "smbport/rpc/NdrDescription.h"

namespace rpc {

struct GUID {
    uint32_t time_low;
    uint16_t time_mid;
    uint16_t time_hi_and_version;
    uint8_t clock_seq[2];
    uint8_t node[6];
};
NDR_STRUCT(GUID, NDR_FIELDS(time_low, time_mid, time_hi_and_version, clock_seq, node));

struct dom_sid {
    uint8_t sid_rev_num;
    uint8_t num_auths;
    uint8_t id_auth[6];
    uint32_t* sub_auths;
};
NDR_STRUCT(dom_sid, NDR_FIELDS(sid_rev_num, num_auths, id_auth, sub_auths));

union security_ace_object_type {
    GUID type;
};
NDR_UNION(security_ace_object_type, Arm(0, NDR_FIELD(type)));

union security_ace_object_inherited_type {
    GUID inherited_type;
};
NDR_UNION(security_ace_object_inherited_type, Arm(0, NDR_FIELD(inherited_type)));

struct security_ace_object {
    uint32_t flags;
};
NDR_STRUCT(security_ace_object, NDR_FIELD(flags));

union security_ace_object_ctr {
    security_ace_object object;
};
NDR_UNION(security_ace_object_ctr, Arm(0, NDR_FIELD(object)));

struct security_ace {
    uint32_t security_ace_type;
    uint8_t flags;
    uint16_t size;
    uint32_t access_mask;
    dom_sid trustee;
};
NDR_STRUCT(security_ace, NDR_FIELDS(security_ace_type, flags, size, access_mask, trustee));

struct security_acl {
    uint32_t security_acl_revision;
    uint16_t size;
    uint32_t num_aces;
    security_ace* aces;
};
NDR_STRUCT(security_acl, NDR_FIELDS(security_acl_revision, size, num_aces, aces));

struct security_descriptor {
    uint16_t revision;
    uint16_t type;
    uint32_t ownersid;
    uint32_t groupsid;
    uint32_t sacl;
    uint32_t dacl;
};
NDR_STRUCT(security_descriptor, NDR_FIELDS(revision, type, ownersid, groupsid, sacl, dacl));

struct sec_desc_buf {
    uint32_t sd_size;
    security_descriptor* sd;
};
NDR_STRUCT(sec_desc_buf, NDR_FIELDS(sd_size, sd));

struct security_token {
    dom_sid* user_sid;
    dom_sid* group_sid;
    uint32_t num_sids;
    uint32_t privilege_mask1;
    uint32_t privilege_mask2;
};
NDR_STRUCT(security_token, NDR_FIELDS(user_sid, group_sid, num_sids, privilege_mask1, privilege_mask2));

}  // namespace rpc
