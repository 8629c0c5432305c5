// The operations of the print spooler service (spoolss), each as the block of its parameters. A buffer's size is read
// from the block in either direction, so a response is unmarshalled into the block that made the request.
// smbd refuses the layouts of DeletePrinter, AddForm, DeleteForm, EnumPorts, EnumMonitor, DeletePort, ResetPrinter,
// AddPortEx, OpenPrinterEx and SetPort as bad stub data, and those of WritePrinter and EnumForms when they carry a
// buffer. It carries out none of CreatePrinterIC, AddMonitor and DeleteMonitor.
#pragma once

#include "smbport/rpc/SpoolerTypes.h"

namespace rpc {

struct spoolss_OpenPrinter {
    WideString printer_name;
    spoolss_handle handle;
    WideString data_type;
    spoolssDevmodeContainer dmodeContainer;
    uint32_t AccessRequired;
    uint32_t status;
};
NDR_OPERATION(spoolss_OpenPrinter, NDR_IN(printer_name), NDR_OUT(handle),
              NDR_IN(data_type, dmodeContainer, AccessRequired));

struct spoolss_OpenPrinterEx {
    WideString printer_name;
    spoolss_handle handle;
    WideString data_type;
    uint32_t status;
};
NDR_OPERATION(spoolss_OpenPrinterEx, NDR_IN(printer_name), NDR_OUT(handle), NDR_IN(data_type));

struct spoolss_GetJob {
    spoolss_handle handle;
    uint32_t JobId;
    uint32_t level;
    uint8_t* pJob;
    uint32_t BufCount;
    uint32_t needed;
    uint32_t status;
};
NDR_OPERATION(spoolss_GetJob, NDR_IN(handle, JobId, level), NDR_IN_OUT(pJob).SizedBy(NDR_FIELD(BufCount)),
              NDR_IN(BufCount), NDR_OUT(needed));

struct spoolss_EnumJobs {
    spoolss_handle handle;
    uint32_t FirstJob;
    uint32_t NoJobs;
    uint32_t level;
    uint32_t Buf2;
    uint32_t BufCount;
    uint8_t* pJob;
    uint32_t needed;
    uint32_t needed2;
    uint32_t status;
};
NDR_OPERATION(spoolss_EnumJobs, NDR_IN(handle, FirstJob, NoJobs, level, Buf2, BufCount),
              NDR_OUT(pJob).SizedBy(NDR_FIELD(BufCount)), NDR_OUT(needed, needed2));

struct spoolss_GetPrinter {
    spoolss_handle handle;
    uint32_t switch_value;
    uint8_t* BufIn;
    uint32_t BufCount;
    uint8_t* Buf;
    uint32_t needed;
    uint32_t status;
};
NDR_OPERATION(spoolss_GetPrinter, NDR_IN(handle, switch_value), NDR_IN(BufIn).SizedBy(NDR_FIELD(BufCount)),
              NDR_IN(BufCount), NDR_OUT(Buf).SizedBy(NDR_FIELD(BufCount)), NDR_OUT(needed));

struct spoolss_GetPrinterData {
    spoolss_handle handle;
    WideString pValueName;
    uint32_t pType;
    uint8_t* Buf;
    uint32_t Size;
    uint32_t Needed;
    uint32_t status;
};
NDR_OPERATION(spoolss_GetPrinterData, NDR_IN(handle), NDR_IN(pValueName).Ref(), NDR_OUT(pType),
              NDR_OUT(Buf).Ref().SizedBy(NDR_FIELD(Size)), NDR_IN(Size), NDR_OUT(Needed));

struct spoolss_StartDocPrinter {
    spoolss_handle handle;
    spoolss_DocInfo_Container dinfo;
    uint32_t JobId;
    uint32_t status;
};
NDR_OPERATION(spoolss_StartDocPrinter, NDR_IN(handle, dinfo), NDR_OUT(JobId));

// Unlike the published operation, this has the count before the buffer, so smbd takes it only without bytes. tshark
// reads our count as the buffer's size, and the buffer's own count as its first bytes.
struct spoolss_WritePrinter {
    spoolss_handle handle;
    uint32_t BufCount;
    uint8_t* pBuf;
    uint32_t written;
    uint32_t status;
};
NDR_OPERATION(spoolss_WritePrinter, NDR_IN(handle, BufCount), NDR_IN(pBuf).Ref().SizedBy(NDR_FIELD(BufCount)),
              NDR_OUT(written));

// smbd takes this only with Buf2 0: the published operation has the pointer to the buffer there.
struct spoolss_AddJob {
    spoolss_handle handle;
    uint32_t level;
    uint32_t Buf2;
    uint32_t BufCount;
    uint8_t* pAddJob;
    uint32_t needed;
    uint32_t status;
};
NDR_OPERATION(spoolss_AddJob, NDR_IN(handle, level, Buf2, BufCount), NDR_OUT(pAddJob).SizedBy(NDR_FIELD(BufCount)),
              NDR_OUT(needed));

struct spoolss_ScheduleJob {
    spoolss_handle handle;
    uint32_t JobId;
    uint32_t status;
};
NDR_OPERATION(spoolss_ScheduleJob, NDR_IN(handle, JobId));

struct spoolss_ClosePrinter {
    spoolss_handle handle;
    spoolss_handle result_handle;
    uint32_t status;
};
NDR_OPERATION(spoolss_ClosePrinter, NDR_IN(handle), NDR_OUT(result_handle));

// Unlike the published operation, this has the count before the buffer, so smbd takes it only without a buffer.
struct spoolss_EnumForms {
    spoolss_handle handle;
    uint32_t level;
    uint32_t BufCount;
    uint8_t* pEnumForms;
    uint32_t needed;
    uint32_t pcRet;
    uint32_t status;
};
NDR_OPERATION(spoolss_EnumForms, NDR_IN(handle, level, BufCount), NDR_IN_OUT(pEnumForms).SizedBy(NDR_FIELD(BufCount)),
              NDR_OUT(needed, pcRet));

struct spoolss_CreatePrinterIC {
    spoolss_handle handle;
    spoolss_handle gdi_handle;
    spoolssDevmodeContainer dmodeContainer;
    uint32_t status;
};
NDR_OPERATION(spoolss_CreatePrinterIC, NDR_IN(handle), NDR_OUT(gdi_handle), NDR_IN(dmodeContainer));

struct spoolss_EnumPorts {
    WideString name;
    uint32_t level;
    uint32_t needed;
    uint32_t returned;
    uint32_t status;
};
NDR_OPERATION(spoolss_EnumPorts, NDR_IN(name, level), NDR_OUT(needed, returned));
NDR_SAME_AS(spoolss_EnumMonitor, spoolss_EnumPorts);

struct spoolss_StartPagePrinter {
    spoolss_handle handle;
    uint32_t status;
};
NDR_OPERATION(spoolss_StartPagePrinter, NDR_IN(handle));
NDR_SAME_AS(spoolss_EndPagePrinter, spoolss_StartPagePrinter);
NDR_SAME_AS(spoolss_AbortPrinter, spoolss_StartPagePrinter);
NDR_SAME_AS(spoolss_EndDocPrinter, spoolss_StartPagePrinter);
NDR_SAME_AS(spoolss_AddForm, spoolss_StartPagePrinter);
NDR_SAME_AS(spoolss_DeleteForm, spoolss_StartPagePrinter);
NDR_SAME_AS(spoolss_ResetPrinter, spoolss_StartPagePrinter);
NDR_SAME_AS(spoolss_RFFPCNEX, spoolss_StartPagePrinter);

struct spoolss_DeletePort {
    WideString name;
    uint32_t status;
};
NDR_OPERATION(spoolss_DeletePort, NDR_IN(name));
NDR_SAME_AS(spoolss_AddPortEx, spoolss_DeletePort);
NDR_SAME_AS(spoolss_SetPort, spoolss_DeletePort);
NDR_SAME_AS(spoolss_AddMonitor, spoolss_DeletePort);
NDR_SAME_AS(spoolss_DeleteMonitor, spoolss_DeletePort);

// These stand in for operations whose parameters aren't described. Only DeletePrinter has an opnum, and smbd refuses it
// as bad stub data.
struct spoolss_DeletePrinter {
    uint32_t dontcare;
    uint32_t status;
};
NDR_OPERATION(spoolss_DeletePrinter, NDR_IN(dontcare));
NDR_SAME_AS(spoolss_GetPrinterDriver, spoolss_DeletePrinter);
NDR_SAME_AS(spoolss_DeletePrinterDriver, spoolss_DeletePrinter);
NDR_SAME_AS(spoolss_GetPrinterDriver2, spoolss_DeletePrinter);
NDR_SAME_AS(spoolss_FCPN, spoolss_DeletePrinter);
NDR_SAME_AS(spoolss_ReplyOpenPrinter, spoolss_DeletePrinter);
NDR_SAME_AS(spoolss_ReplyClosePrinter, spoolss_DeletePrinter);
NDR_SAME_AS(spoolss_RRPCN, spoolss_DeletePrinter);
NDR_SAME_AS(spoolss_EnumPrinterData, spoolss_DeletePrinter);
NDR_SAME_AS(spoolss_EnumPrinterDataEx, spoolss_DeletePrinter);
NDR_SAME_AS(spoolss_EnumPrinterKey, spoolss_DeletePrinter);

// clang-format off
NDR_INTERFACE(spoolss_interface,
    Case<spoolss_OpenPrinter>(1, "OpenPrinter"),
    Case<spoolss_GetJob>(3, "GetJob"),
    Case<spoolss_DeletePrinter>(6, "DeletePrinter"),
    Case<spoolss_GetPrinter>(8, "GetPrinter"),
    Case<spoolss_StartDocPrinter>(17, "StartDocPrinter"),
    Case<spoolss_StartPagePrinter>(18, "StartPagePrinter"),
    Case<spoolss_WritePrinter>(19, "WritePrinter"),
    Case<spoolss_EndPagePrinter>(20, "EndPagePrinter"),
    Case<spoolss_AbortPrinter>(21, "AbortPrinter"),
    Case<spoolss_EndDocPrinter>(23, "EndDocPrinter"),
    Case<spoolss_AddJob>(24, "AddJob"),
    Case<spoolss_ScheduleJob>(25, "ScheduleJob"),
    Case<spoolss_GetPrinterData>(26, "GetPrinterData"),
    Case<spoolss_ClosePrinter>(29, "ClosePrinter"),
    Case<spoolss_AddForm>(30, "AddForm"),
    Case<spoolss_DeleteForm>(31, "DeleteForm"),
    Case<spoolss_EnumForms>(34, "EnumForms"),
    Case<spoolss_EnumPorts>(35, "EnumPorts"),
    Case<spoolss_EnumMonitor>(36, "EnumMonitor"),
    Case<spoolss_DeletePort>(39, "DeletePort"),
    Case<spoolss_CreatePrinterIC>(40, "CreatePrinterIC"),
    Case<spoolss_AddMonitor>(46, "AddMonitor"),
    Case<spoolss_DeleteMonitor>(47, "DeleteMonitor"),
    Case<spoolss_ResetPrinter>(52, "ResetPrinter"),
    Case<spoolss_AddPortEx>(61, "AddPortEx"),
    Case<spoolss_OpenPrinterEx>(69, "OpenPrinterEx"),
    Case<spoolss_SetPort>(71, "SetPort"));
// clang-format on

}  // namespace rpc
