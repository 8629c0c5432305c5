// The operations of the server service (srvsvc), each as the block of its parameters. Some are simpler than the
// published ones, and real servers refuse those: NetShareSetInfo, NetShareDel and NetSetFileSecurity.
#pragma once

#include "smbport/rpc/ServerTypes.h"

namespace rpc {

struct mslm_NetConnectEnum {
    WideString servername;
    WideString qualifier;
    mslm_NetConnectInfo info;
    uint32_t pref_max_len;
    uint32_t total_entries;
    uint32_t* resume_handle;
    uint32_t status;
};
NDR_OPERATION(mslm_NetConnectEnum, NDR_IN(servername, qualifier), NDR_IN_OUT(info), NDR_IN(pref_max_len),
              NDR_OUT(total_entries), NDR_IN_OUT(resume_handle));

struct mslm_NetFileEnum {
    WideString servername;
    uint32_t unknown1;
    uint32_t unknown2;
    mslm_NetFileInfo info;
    uint32_t pref_max_len;
    uint32_t total_entries;
    uint32_t* resume_handle;
    uint32_t status;
};
NDR_OPERATION(mslm_NetFileEnum, NDR_IN(servername, unknown1, unknown2), NDR_IN_OUT(info), NDR_IN(pref_max_len),
              NDR_OUT(total_entries), NDR_IN_OUT(resume_handle));

struct mslm_NetFileClose {
    WideString servername;
    uint32_t file_id;
    uint32_t status;
};
NDR_OPERATION(mslm_NetFileClose, NDR_IN(servername, file_id));

struct mslm_NetSessionEnum {
    WideString servername;
    uint32_t unc_clientname;
    uint32_t username;
    uint32_t level;
    mslm_NetSessionEnum_result result;
    uint32_t pref_max_len;
    uint32_t total_entries;
    uint32_t* resume_handle;
    uint32_t status;
};
NDR_OPERATION(mslm_NetSessionEnum, NDR_IN(servername, unc_clientname, username), NDR_IN_OUT(level, result),
              NDR_IN(pref_max_len), NDR_OUT(total_entries), NDR_IN_OUT(resume_handle));

struct mslm_NetSessionDel {
    WideString servername;
    WideString unc_clientname;
    WideString username;
    uint32_t status;
};
NDR_OPERATION(mslm_NetSessionDel, NDR_IN(servername, unc_clientname, username));

struct mslm_NetShareAdd {
    WideString servername;
    uint32_t level;
    mslm_NetShareAddInfo info;
    uint32_t* parm_err;
    uint32_t status;
};
NDR_OPERATION(mslm_NetShareAdd, NDR_IN(servername, level, info), NDR_IN_OUT(parm_err));

struct mslm_NetShareEnum {
    WideString servername;
    uint32_t level;
    mslm_NetShareEnum_result result;
    uint32_t prefmaxlen;
    uint32_t totalentries;
    uint32_t* resume_handle;
    uint32_t status;
};
NDR_OPERATION(mslm_NetShareEnum, NDR_IN(servername), NDR_IN_OUT(level, result), NDR_IN(prefmaxlen),
              NDR_OUT(totalentries), NDR_IN_OUT(resume_handle));
NDR_SAME_AS(mslm_NetShareEnumSticky, mslm_NetShareEnum);

struct mlsm_NetShareGetInfo {
    WideString servername;
    WideString netname;
    uint32_t level;
    mlsm_NetShareGetInfoRes result;
    uint32_t status;
};
NDR_OPERATION(mlsm_NetShareGetInfo, NDR_IN(servername), NDR_IN(netname).Ref(), NDR_IN(level), NDR_OUT(result));

struct mlsm_NetShareSetInfo {
    WideString servername;
    WideString netname;
    uint32_t level;
    uint32_t parm_err_ptr;
    uint32_t parm_err;
    uint32_t status;
};
NDR_OPERATION(mlsm_NetShareSetInfo, NDR_IN(servername), NDR_IN(netname).Ref(), NDR_IN(level),
              NDR_OUT(parm_err_ptr, parm_err));

struct mslm_NetShareDel {
    WideString servername;
    WideString netname;
    uint32_t status;
};
NDR_OPERATION(mslm_NetShareDel, NDR_IN(servername), NDR_IN(netname).Ref());

struct mslm_NetServerGetInfo {
    WideString servername;
    uint32_t level;
    mslm_NetServerGetInfo_result result;
    uint32_t status;
};
NDR_OPERATION(mslm_NetServerGetInfo, NDR_IN(servername, level), NDR_OUT(result));

struct mslm_NetRemoteTOD {
    WideString servername;
    mslm_TIME_OF_DAY_INFO* bufptr;
    uint32_t status;
};
NDR_OPERATION(mslm_NetRemoteTOD, NDR_IN(servername), NDR_OUT(bufptr));

struct mslm_NetNameValidate {
    WideString servername;
    WideString pathname;
    uint32_t type;
    uint32_t flags;
    uint32_t status;
};
NDR_OPERATION(mslm_NetNameValidate, NDR_IN(servername), NDR_IN(pathname).Ref(), NDR_IN(type, flags));

struct mslm_NetGetFileSecurity {
    WideString servername;
    WideString sharename;
    WideString filename;
    uint32_t securityinfo;
    uint32_t length;
    uint32_t status;
};
NDR_OPERATION(mslm_NetGetFileSecurity, NDR_IN(servername, sharename), NDR_IN(filename).Ref(), NDR_IN(securityinfo),
              NDR_OUT(length));

struct mslm_NetSetFileSecurity {
    WideString servername;
    WideString sharename;
    WideString filename;
    uint32_t securityinfo;
    uint32_t status;
};
NDR_OPERATION(mslm_NetSetFileSecurity, NDR_IN(servername, sharename), NDR_IN(filename).Ref(), NDR_IN(securityinfo));

// clang-format off
NDR_INTERFACE(srvsvc_interface,
    Case<mslm_NetConnectEnum>(8, "NetConnectEnum"),
    Case<mslm_NetFileEnum>(9, "NetFileEnum"),
    Case<mslm_NetFileClose>(11, "NetFileClose"),
    Case<mslm_NetSessionEnum>(12, "NetSessionEnum"),
    Case<mslm_NetSessionDel>(13, "NetSessionDel"),
    Case<mslm_NetShareAdd>(14, "NetShareAdd"),
    Case<mslm_NetShareEnum>(15, "NetShareEnum"),
    Case<mlsm_NetShareGetInfo>(16, "NetShareGetInfo"),
    Case<mlsm_NetShareSetInfo>(17, "NetShareSetInfo"),
    Case<mslm_NetShareDel>(18, "NetShareDel"),
    Case<mslm_NetServerGetInfo>(21, "NetServerGetInfo"),
    Case<mslm_NetRemoteTOD>(28, "NetRemoteTOD"),
    Case<mslm_NetNameValidate>(33, "NetNameValidate"),
    Case<mslm_NetShareEnumSticky>(36, "NetShareEnumSticky"),
    Case<mslm_NetGetFileSecurity>(39, "NetGetFileSecurity"),
    Case<mslm_NetSetFileSecurity>(40, "NetSetFileSecurity"));
// clang-format on

}  // namespace rpc
