// The types and operations of the workstation service (wkssvc).
#pragma once

#include "smbport/rpc/NdrDescription.h"

namespace rpc {

struct mslm_WKSTA_INFO_100 {
    uint32_t wki100_platform_id;
    WideString wki100_computername;
    WideString wki100_langroup;
    uint32_t wki100_ver_major;
    uint32_t wki100_ver_minor;
};
NDR_STRUCT(mslm_WKSTA_INFO_100,
           NDR_FIELDS(wki100_platform_id, wki100_computername, wki100_langroup, wki100_ver_major, wki100_ver_minor));

struct mslm_WKSTA_INFO_101 {
    uint32_t wki101_platform_id;
    WideString wki101_computername;
    WideString wki101_langroup;
    uint32_t wki101_ver_major;
    uint32_t wki101_ver_minor;
    WideString wki101_lanroot;
};
NDR_STRUCT(mslm_WKSTA_INFO_101, NDR_FIELDS(wki101_platform_id, wki101_computername, wki101_langroup, wki101_ver_major,
                                           wki101_ver_minor, wki101_lanroot));

struct mslm_WKSTA_INFO_102 {
    uint32_t wki102_platform_id;
    WideString wki102_computername;
    WideString wki102_langroup;
    uint32_t wki102_ver_major;
    uint32_t wki102_ver_minor;
    WideString wki102_lanroot;
    uint32_t wki102_logged_on_users;
};
NDR_STRUCT(mslm_WKSTA_INFO_102, NDR_FIELDS(wki102_platform_id, wki102_computername, wki102_langroup, wki102_ver_major,
                                           wki102_ver_minor, wki102_lanroot, wki102_logged_on_users));

struct mslm_WKSTA_INFO_502 {
    uint32_t char_wait;
    uint32_t collection_time;
    uint32_t maximum_collection_count;
    uint32_t keep_connection;
    uint32_t max_commands;
    uint32_t session_timeout;
    uint32_t size_char_buf;
    uint32_t max_threads;
    uint32_t lock_quota;
    uint32_t lock_increment;
    uint32_t lock_maximum;
    uint32_t pipe_increment;
    uint32_t pipe_maximum;
    uint32_t cache_file_timeout;
    uint32_t dormant_file_limit;
    uint32_t read_ahead_throughput;
    uint32_t num_mailslot_buffers;
    uint32_t num_srv_announce_buffers;
    uint32_t max_illegal_dgram_events;
    uint32_t dgram_event_reset_freq;
    uint32_t log_election_packets;
    uint32_t use_opportunistic_locking;
    uint32_t use_unlock_behind;
    uint32_t use_close_behind;
    uint32_t buf_named_pipes;
    uint32_t use_lock_read_unlock;
    uint32_t utilize_nt_caching;
    uint32_t use_raw_read;
    uint32_t use_raw_write;
    uint32_t use_write_raw_data;
    uint32_t use_encryption;
    uint32_t buf_files_deny_write;
    uint32_t buf_read_only_files;
    uint32_t force_core_create_mode;
    uint32_t use_512_byte_max_transfer;
};
NDR_STRUCT(mslm_WKSTA_INFO_502,
           NDR_FIELDS(char_wait, collection_time, maximum_collection_count, keep_connection, max_commands,
                      session_timeout, size_char_buf, max_threads, lock_quota, lock_increment, lock_maximum,
                      pipe_increment, pipe_maximum, cache_file_timeout, dormant_file_limit, read_ahead_throughput,
                      num_mailslot_buffers, num_srv_announce_buffers, max_illegal_dgram_events, dgram_event_reset_freq,
                      log_election_packets, use_opportunistic_locking, use_unlock_behind, use_close_behind,
                      buf_named_pipes, use_lock_read_unlock, utilize_nt_caching, use_raw_read, use_raw_write,
                      use_write_raw_data, use_encryption, buf_files_deny_write, buf_read_only_files,
                      force_core_create_mode, use_512_byte_max_transfer));

union mslm_NetWkstaGetInfo__ru {  // NOLINT(bugprone-reserved-identifier): the name is also its text in traces
    mslm_WKSTA_INFO_100* bufptr100;
    mslm_WKSTA_INFO_101* bufptr101;
    mslm_WKSTA_INFO_102* bufptr102;
    mslm_WKSTA_INFO_502* bufptr502;
};
NDR_UNION(mslm_NetWkstaGetInfo__ru, Arm(100, NDR_FIELD(bufptr100)), Arm(101, NDR_FIELD(bufptr101)),
          Arm(102, NDR_FIELD(bufptr102)), Arm(502, NDR_FIELD(bufptr502)), kNullArm);

struct mslm_NetWkstaGetInfo_result {
    uint32_t level;
    mslm_NetWkstaGetInfo__ru bufptr;
};
NDR_STRUCT(mslm_NetWkstaGetInfo_result, NDR_FIELD(level), NDR_FIELD(bufptr).SwitchedBy(NDR_FIELD(level)));

struct mslm_NetWkstaTransportInfo0 {
    uint32_t quality_of_service;
    uint32_t num_vcs;
    WideString transport_name;
    WideString transport_address;
    uint32_t wan_ish;
};
NDR_STRUCT(mslm_NetWkstaTransportInfo0,
           NDR_FIELDS(quality_of_service, num_vcs, transport_name, transport_address, wan_ish));
NDR_COUNTED_LIST(mslm_NetWkstaTransportCtr0, count, mslm_NetWkstaTransportInfo0, ti0);

union mslm_NetWkstaTransportInfo_ru {
    mslm_NetWkstaTransportCtr0* info0;
};
NDR_UNION(mslm_NetWkstaTransportInfo_ru, Arm(0, NDR_FIELD(info0)), kNullArm);

// The published operation sends its level twice here, the second time as the union's switch. smbd and tshark read
// `address` as the first, and smbd refuses a request whose two words differ: a caller gives both the same value.
struct mslm_NetWkstaTransportInfo {
    uint32_t address;
    uint32_t level;
    mslm_NetWkstaTransportInfo_ru ru;
};
NDR_STRUCT(mslm_NetWkstaTransportInfo, NDR_FIELDS(address, level), NDR_FIELD(ru).SwitchedBy(NDR_FIELD(level)));

struct mslm_NetWkstaGetInfo {
    WideString servername;
    uint32_t level;
    mslm_NetWkstaGetInfo_result result;
    uint32_t status;
};
NDR_OPERATION(mslm_NetWkstaGetInfo, NDR_IN(servername, level), NDR_OUT(result));

struct mslm_NetWkstaTransportEnum {
    WideString servername;
    mslm_NetWkstaTransportInfo info;
    uint32_t pref_max_len;
    uint32_t total_entries;
    uint32_t* resume_handle;
    uint32_t status;
};
NDR_OPERATION(mslm_NetWkstaTransportEnum, NDR_IN(servername), NDR_IN_OUT(info), NDR_IN(pref_max_len),
              NDR_OUT(total_entries), NDR_IN_OUT(resume_handle));

// clang-format off
NDR_INTERFACE(wkssvc_interface,
    Case<mslm_NetWkstaGetInfo>(0, "NetWkstaGetInfo"),
    Case<mslm_NetWkstaTransportEnum>(5, "NetWkstaTransportEnum"));
// clang-format on

}  // namespace rpc
