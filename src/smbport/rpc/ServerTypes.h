// The structs and unions of the server service (srvsvc).
#pragma once

#include "smbport/rpc/NdrDescription.h"

namespace rpc {

// ---- Connections ----

struct mslm_NetConnectInfoBuf0 {
    uint32_t coni0_id;
};
NDR_STRUCT(mslm_NetConnectInfoBuf0, NDR_FIELD(coni0_id));
NDR_COUNTED_LIST(mslm_NetConnectInfo0, entries_read, mslm_NetConnectInfoBuf0, ci0);

struct mslm_NetConnectInfoBuf1 {
    uint32_t coni1_id;
    uint32_t coni1_type;
    uint32_t coni1_num_opens;
    uint32_t coni1_num_users;
    uint32_t coni1_time;
    WideString coni1_username;
    WideString coni1_netname;
};
NDR_STRUCT(mslm_NetConnectInfoBuf1, NDR_FIELDS(coni1_id, coni1_type, coni1_num_opens, coni1_num_users, coni1_time,
                                               coni1_username, coni1_netname));
NDR_COUNTED_LIST(mslm_NetConnectInfo1, entries_read, mslm_NetConnectInfoBuf1, ci1);

union mslm_NetConnectInfoResUnion {
    mslm_NetConnectInfo0* info0;
    mslm_NetConnectInfo1* info1;
};
NDR_UNION(mslm_NetConnectInfoResUnion, Arm(0, NDR_FIELD(info0)), Arm(1, NDR_FIELD(info1)), kNullArm);

struct mslm_NetConnectInfo {
    uint32_t level;
    uint32_t switch_value;
    mslm_NetConnectInfoResUnion ru;
};
NDR_STRUCT(mslm_NetConnectInfo, NDR_FIELDS(level, switch_value), NDR_FIELD(ru).SwitchedBy(NDR_FIELD(switch_value)));

// ---- Open files ----

struct mslm_NetFileInfoBuf3 {
    uint32_t fi3_id;
    uint32_t fi3_permissions;
    uint32_t fi3_num_locks;
    WideString fi3_pathname;
    WideString fi3_username;
};
NDR_STRUCT(mslm_NetFileInfoBuf3, NDR_FIELDS(fi3_id, fi3_permissions, fi3_num_locks, fi3_pathname, fi3_username));
NDR_COUNTED_LIST(mslm_NetFileInfo3, entries_read, mslm_NetFileInfoBuf3, fi3);

union mslm_NetFileInfoResUnion {
    mslm_NetFileInfo3* info3;
};
NDR_UNION(mslm_NetFileInfoResUnion, Arm(3, NDR_FIELD(info3)), kNullArm);

struct mslm_NetFileInfo {
    uint32_t level;
    uint32_t switch_value;
    mslm_NetFileInfoResUnion ru;
};
NDR_STRUCT(mslm_NetFileInfo, NDR_FIELDS(level, switch_value), NDR_FIELD(ru).SwitchedBy(NDR_FIELD(switch_value)));

// ---- One share ----

struct mslm_NetShareGetInfo0 {
    WideString shi0_netname;
};
NDR_STRUCT(mslm_NetShareGetInfo0, NDR_FIELD(shi0_netname));

struct mslm_NetShareGetInfo1 {
    WideString shi1_netname;
    uint32_t shi1_type;
    WideString shi1_comment;
};
NDR_STRUCT(mslm_NetShareGetInfo1, NDR_FIELDS(shi1_netname, shi1_type, shi1_comment));

struct mslm_NetShareGetInfo2 {
    WideString shi2_netname;
    uint32_t shi2_type;
    WideString shi2_comment;
    uint32_t shi2_permissions;
    uint32_t shi2_max_uses;
    uint32_t shi2_current_uses;
    WideString shi2_path;
    WideString shi2_passwd;
};
NDR_STRUCT(mslm_NetShareGetInfo2, NDR_FIELDS(shi2_netname, shi2_type, shi2_comment, shi2_permissions, shi2_max_uses,
                                             shi2_current_uses, shi2_path, shi2_passwd));

struct mslm_NetShareGetInfo502 {
    WideString shi502_netname;
    uint32_t shi502_type;
    WideString shi502_comment;
    uint32_t shi502_permissions;
    uint32_t shi502_max_uses;
    uint32_t shi502_current_uses;
    WideString shi502_path;
    WideString shi502_passwd;
    uint32_t shi502_reserved;
    uint32_t shi502_security_descriptor;
};
NDR_STRUCT(mslm_NetShareGetInfo502,
           NDR_FIELDS(shi502_netname, shi502_type, shi502_comment, shi502_permissions, shi502_max_uses,
                      shi502_current_uses, shi502_path, shi502_passwd, shi502_reserved, shi502_security_descriptor));

struct mslm_NetShareGetInfo1005 {
    uint32_t shi1005_flags;
};
NDR_STRUCT(mslm_NetShareGetInfo1005, NDR_FIELD(shi1005_flags));

union mlsm_NetShareGetInfoResUnion {
    mslm_NetShareGetInfo0* info0;
    mslm_NetShareGetInfo1* info1;
    mslm_NetShareGetInfo2* info2;
    mslm_NetShareGetInfo502* info502;
    mslm_NetShareGetInfo1005* info1005;
};
NDR_UNION(mlsm_NetShareGetInfoResUnion, Arm(0, NDR_FIELD(info0)), Arm(1, NDR_FIELD(info1)), Arm(2, NDR_FIELD(info2)),
          Arm(502, NDR_FIELD(info502)), Arm(1005, NDR_FIELD(info1005)), kNullArm);

struct mlsm_NetShareGetInfoRes {
    uint32_t switch_value;
    mlsm_NetShareGetInfoResUnion ru;
};
NDR_STRUCT(mlsm_NetShareGetInfoRes, NDR_FIELD(switch_value), NDR_FIELD(ru).SwitchedBy(NDR_FIELD(switch_value)));

// ---- Sessions ----

struct mslm_SESSION_INFO_0 {
    WideString sesi0_cname;
};
NDR_STRUCT(mslm_SESSION_INFO_0, NDR_FIELD(sesi0_cname));
NDR_COUNTED_LIST(mslm_SESSION_INFO_0_result, entriesread, mslm_SESSION_INFO_0, entries);

struct mslm_SESSION_INFO_1 {
    WideString sesi1_cname;
    WideString sesi1_uname;
    uint32_t sesi1_nopens;
    uint32_t sesi1_time;
    uint32_t sesi1_itime;
    uint32_t sesi1_uflags;
};
NDR_STRUCT(mslm_SESSION_INFO_1,
           NDR_FIELDS(sesi1_cname, sesi1_uname, sesi1_nopens, sesi1_time, sesi1_itime, sesi1_uflags));
NDR_COUNTED_LIST(mslm_SESSION_INFO_1_result, entriesread, mslm_SESSION_INFO_1, entries);

union mslm_NetSessionEnum__ru {  // NOLINT(bugprone-reserved-identifier): the name is also its text in traces
    mslm_SESSION_INFO_0_result* bufptr0;
    mslm_SESSION_INFO_1_result* bufptr1;
};
NDR_UNION(mslm_NetSessionEnum__ru, Arm(0, NDR_FIELD(bufptr0)), Arm(1, NDR_FIELD(bufptr1)), kNullArm);

struct mslm_NetSessionEnum_result {
    uint32_t level;
    mslm_NetSessionEnum__ru bufptr;
};
NDR_STRUCT(mslm_NetSessionEnum_result, NDR_FIELD(level), NDR_FIELD(bufptr).SwitchedBy(NDR_FIELD(level)));

// ---- The server ----

struct mslm_SERVER_INFO_100 {
    uint32_t sv100_platform_id;
    WideString sv100_name;
};
NDR_STRUCT(mslm_SERVER_INFO_100, NDR_FIELDS(sv100_platform_id, sv100_name));

struct mslm_SERVER_INFO_101 {
    uint32_t sv101_platform_id;
    WideString sv101_name;
    uint32_t sv101_version_major;
    uint32_t sv101_version_minor;
    uint32_t sv101_type;
    WideString sv101_comment;
};
NDR_STRUCT(mslm_SERVER_INFO_101, NDR_FIELDS(sv101_platform_id, sv101_name, sv101_version_major, sv101_version_minor,
                                            sv101_type, sv101_comment));

struct mslm_SERVER_INFO_102 {
    uint32_t sv102_platform_id;
    WideString sv102_name;
    uint32_t sv102_version_major;
    uint32_t sv102_version_minor;
    uint32_t sv102_type;
    WideString sv102_comment;
    uint32_t sv102_users;
    uint32_t sv102_disc;
    uint32_t sv102_hidden;
    uint32_t sv102_announce;
    uint32_t sv102_anndelta;
    uint32_t sv102_licenses;
    WideString sv102_userpath;
};
NDR_STRUCT(mslm_SERVER_INFO_102, NDR_FIELDS(sv102_platform_id, sv102_name, sv102_version_major, sv102_version_minor,
                                            sv102_type, sv102_comment, sv102_users, sv102_disc, sv102_hidden,
                                            sv102_announce, sv102_anndelta, sv102_licenses, sv102_userpath));

union mslm_NetServerGetInfo_ru {
    mslm_SERVER_INFO_100* bufptr100;
    mslm_SERVER_INFO_101* bufptr101;
    mslm_SERVER_INFO_102* bufptr102;
};
NDR_UNION(mslm_NetServerGetInfo_ru, Arm(100, NDR_FIELD(bufptr100)), Arm(101, NDR_FIELD(bufptr101)),
          Arm(102, NDR_FIELD(bufptr102)), kNullArm);

struct mslm_NetServerGetInfo_result {
    uint32_t level;
    mslm_NetServerGetInfo_ru bufptr;
};
NDR_STRUCT(mslm_NetServerGetInfo_result, NDR_FIELD(level), NDR_FIELD(bufptr).SwitchedBy(NDR_FIELD(level)));

struct mslm_TIME_OF_DAY_INFO {
    uint32_t tod_elapsedt;
    uint32_t tod_msecs;
    uint32_t tod_hours;
    uint32_t tod_mins;
    uint32_t tod_secs;
    uint32_t tod_hunds;
    uint32_t tod_timezone;
    uint32_t tod_tinterval;
    uint32_t tod_day;
    uint32_t tod_month;
    uint32_t tod_year;
    uint32_t tod_weekday;
};
NDR_STRUCT(mslm_TIME_OF_DAY_INFO, NDR_FIELDS(tod_elapsedt, tod_msecs, tod_hours, tod_mins, tod_secs, tod_hunds,
                                             tod_timezone, tod_tinterval, tod_day, tod_month, tod_year, tod_weekday));

// ---- Lists of shares ----

NDR_SAME_AS(mslm_SHARE_INFO_0, mslm_NetShareGetInfo0);
NDR_COUNTED_LIST(mslm_SHARE_INFO_0_result, entriesread, mslm_SHARE_INFO_0, entries);

struct mslm_SHARE_INFO_1 {
    WideString shi1_netname;
    uint32_t shi1_type;
    WideString shi1_remark;
};
NDR_STRUCT(mslm_SHARE_INFO_1, NDR_FIELDS(shi1_netname, shi1_type, shi1_remark));
NDR_COUNTED_LIST(mslm_SHARE_INFO_1_result, entriesread, mslm_SHARE_INFO_1, entries);

struct mslm_SHARE_INFO_2 {
    WideString shi2_netname;
    uint32_t shi2_type;
    WideString shi2_remark;
    uint32_t shi2_permissions;
    uint32_t shi2_max_uses;
    uint32_t shi2_current_uses;
    WideString shi2_path;
    WideString shi2_passwd;
};
NDR_STRUCT(mslm_SHARE_INFO_2, NDR_FIELDS(shi2_netname, shi2_type, shi2_remark, shi2_permissions, shi2_max_uses,
                                         shi2_current_uses, shi2_path, shi2_passwd));
NDR_COUNTED_LIST(mslm_SHARE_INFO_2_result, entriesread, mslm_SHARE_INFO_2, entries);

struct mslm_SHARE_INFO_501 {
    WideString shi501_netname;
    uint32_t shi501_type;
    WideString shi501_remark;
    uint32_t shi501_flags;
};
NDR_STRUCT(mslm_SHARE_INFO_501, NDR_FIELDS(shi501_netname, shi501_type, shi501_remark, shi501_flags));
NDR_COUNTED_LIST(mslm_SHARE_INFO_501_result, entriesread, mslm_SHARE_INFO_501, entries);

struct mslm_SHARE_INFO_502 {
    WideString shi502_netname;
    uint32_t shi502_type;
    WideString shi502_remark;
    uint32_t shi502_permissions;
    uint32_t shi502_max_uses;
    uint32_t shi502_current_uses;
    WideString shi502_path;
    WideString shi502_passwd;
    uint32_t shi502_reserved;
    uint32_t shi502_security_descriptor;
};
NDR_STRUCT(mslm_SHARE_INFO_502,
           NDR_FIELDS(shi502_netname, shi502_type, shi502_remark, shi502_permissions, shi502_max_uses,
                      shi502_current_uses, shi502_path, shi502_passwd, shi502_reserved, shi502_security_descriptor));
NDR_COUNTED_LIST(mslm_SHARE_INFO_502_result, entriesread, mslm_SHARE_INFO_502, entries);

union mslm_NetShareAddInfo_u {
    mslm_SHARE_INFO_2* info2;
    mslm_SHARE_INFO_502* info502;
};
NDR_UNION(mslm_NetShareAddInfo_u, Arm(2, NDR_FIELD(info2)), Arm(502, NDR_FIELD(info502)));

struct mslm_NetShareAddInfo {
    uint32_t switch_value;
    mslm_NetShareAddInfo_u un;
};
NDR_STRUCT(mslm_NetShareAddInfo, NDR_FIELD(switch_value), NDR_FIELD(un).SwitchedBy(NDR_FIELD(switch_value)));

union mslm_NetShareEnum__ru {  // NOLINT(bugprone-reserved-identifier): the name is also its text in traces
    mslm_SHARE_INFO_0_result* bufptr0;
    mslm_SHARE_INFO_1_result* bufptr1;
    mslm_SHARE_INFO_2_result* bufptr2;
    mslm_SHARE_INFO_501_result* bufptr501;
    mslm_SHARE_INFO_502_result* bufptr502;
};
NDR_UNION(mslm_NetShareEnum__ru, Arm(0, NDR_FIELD(bufptr0)), Arm(1, NDR_FIELD(bufptr1)), Arm(2, NDR_FIELD(bufptr2)),
          Arm(501, NDR_FIELD(bufptr501)), Arm(502, NDR_FIELD(bufptr502)), kNullArm);

struct mslm_NetShareEnum_result {
    uint32_t level;
    mslm_NetShareEnum__ru bufptr;
};
NDR_STRUCT(mslm_NetShareEnum_result, NDR_FIELD(level), NDR_FIELD(bufptr).SwitchedBy(NDR_FIELD(level)));

}  // namespace rpc
