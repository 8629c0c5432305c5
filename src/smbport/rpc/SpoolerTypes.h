// The structs and unions of the print spooler service (spoolss).
#pragma once

#include "smbport/rpc/NdrDescription.h"

namespace rpc {

struct spoolss_handle {
    uint32_t data1;
    uint32_t data2;
    uint16_t data3[2];
    uint8_t data4[8];
};
NDR_STRUCT(spoolss_handle, NDR_FIELDS(data1, data2, data3, data4));

struct spoolssDevmodeContainer {
    uint8_t DevContCount;
    uint8_t* DevMode;
};
NDR_STRUCT(spoolssDevmodeContainer, NDR_FIELD(DevContCount), NDR_FIELD(DevMode).SizedBy(NDR_FIELD(DevContCount)));

struct spoolss_DeviceMode {
    uint8_t devicename[64];
    uint16_t specversion;
    uint16_t driverversion;
    uint16_t size;
    uint16_t driverextra_length;
    uint32_t fields;
    uint16_t orientation;
    uint16_t papersize;
    uint16_t paperlength;
    uint16_t paperwidth;
    uint16_t scale;
    uint16_t copies;
    uint16_t defaultsource;
    uint16_t printquality;
    uint16_t color;
    uint16_t duplex;
    uint16_t yresolution;
    uint16_t ttoption;
    uint16_t collate;
    uint8_t formname[64];
    uint16_t logpixels;
    uint32_t bitsperpel;
    uint32_t pelswidth;
    uint32_t pelsheight;
    uint32_t displayflags;
    uint32_t displayfrequency;
    uint32_t icmmethod;
    uint32_t icmintent;
    uint32_t mediatype;
    uint32_t dithertype;
    uint32_t reserved1;
    uint32_t reserved2;
    uint32_t panningwidth;
    uint32_t panningheight;
    spoolssDevmodeContainer driverextra_data;
};
NDR_STRUCT(spoolss_DeviceMode,
           NDR_FIELDS(devicename, specversion, driverversion, size, driverextra_length, fields, orientation, papersize,
                      paperlength, paperwidth, scale, copies, defaultsource, printquality, color, duplex, yresolution,
                      ttoption, collate, formname, logpixels, bitsperpel, pelswidth, pelsheight, displayflags,
                      displayfrequency, icmmethod, icmintent, mediatype, dithertype, reserved1, reserved2, panningwidth,
                      panningheight, driverextra_data));

struct spoolss_Time {
    uint16_t year;
    uint16_t month;
    uint16_t day_of_week;
    uint16_t day;
    uint16_t hour;
    uint16_t minute;
    uint16_t second;
    uint16_t millisecond;
};
NDR_STRUCT(spoolss_Time, NDR_FIELDS(year, month, day_of_week, day, hour, minute, second, millisecond));

struct SYSTEMTIME {
    uint16_t year;
    uint16_t month;
    uint16_t dayofweek;
    uint16_t day;
    uint16_t hour;
    uint16_t minute;
    uint16_t second;
    uint16_t millisecs;
};
NDR_STRUCT(SYSTEMTIME, NDR_FIELDS(year, month, dayofweek, day, hour, minute, second, millisecs));

struct SYSTEMTIME_CONTAINER {
    uint32_t count;
    SYSTEMTIME* psystemtime;
};
NDR_STRUCT(SYSTEMTIME_CONTAINER, NDR_FIELDS(count, psystemtime));

NDR_COUNTED_LIST(SECURITY_CONTAINER, count, uint8_t, psecurity);

struct spoolss_DocInfo {
    WideString doc_name;
    WideString printer_name;
    WideString type;
};
NDR_STRUCT(spoolss_DocInfo, NDR_FIELDS(doc_name, printer_name, type));

struct spoolss_DocInfo_Container {
    uint32_t level;
    uint32_t switch_value;
    spoolss_DocInfo* DocInfoContainer;
};
NDR_STRUCT(spoolss_DocInfo_Container, NDR_FIELDS(level, switch_value, DocInfoContainer));

// ---- Printer information. Its names are offsets into the buffer that carries it, so they are plain words. ----

struct spoolss_GetPrinter0 {
    uint32_t printername;
    uint32_t servername;
    uint32_t cjobs;
    uint32_t total_jobs;
    uint32_t total_bytes;
    uint32_t time0;
    uint32_t time1;
    uint32_t time2;
    uint32_t time3;
    uint32_t global_counter;
    uint32_t total_pages;
    uint32_t version;
    uint32_t ffreebuild;
    uint32_t cspooling;
    uint32_t cmaxspooling;
    uint32_t session_counter;
    uint32_t out_of_paper;
    uint32_t not_ready;
    uint32_t job_error;
    uint32_t num_processors;
    uint32_t type_processor;
    uint32_t high_part_total_bytes;
    uint32_t change_id;
    uint32_t last_error;
    uint32_t status;
    uint32_t enum_network_printers;
    uint32_t c_setprinter;
    uint16_t processor_arch;
    uint16_t processor_level;
    uint32_t ref;
    uint32_t reserved2;
    uint32_t reserved3;
};
NDR_STRUCT(spoolss_GetPrinter0,
           NDR_FIELDS(printername, servername, cjobs, total_jobs, total_bytes, time0, time1, time2, time3,
                      global_counter, total_pages, version, ffreebuild, cspooling, cmaxspooling, session_counter,
                      out_of_paper, not_ready, job_error, num_processors, type_processor, high_part_total_bytes,
                      change_id, last_error, status, enum_network_printers, c_setprinter, processor_arch,
                      processor_level, ref, reserved2, reserved3));

struct spoolss_GetPrinter1 {
    uint32_t flags;
    uint32_t name;
    uint32_t description;
    uint32_t comment;
};
NDR_STRUCT(spoolss_GetPrinter1, NDR_FIELDS(flags, name, description, comment));
NDR_SAME_AS(spoolss_GetPrinter8, spoolss_GetPrinter1);

struct spoolss_GetPrinter2 {
    uint32_t servername;
    uint32_t printername;
    uint32_t sharename;
    uint32_t portname;
    uint32_t drivername;
    uint32_t comment;
    uint32_t location;
    uint32_t devmode;
    uint32_t sepfile;
    uint32_t printprocessor;
    uint32_t datatype;
    uint32_t parameters;
    uint32_t secdesc;
    uint32_t attributes;
    uint32_t priority;
    uint32_t defaultpriority;
    uint32_t starttime;
    uint32_t untiltime;
    uint32_t status;
    uint32_t cjobs;
    uint32_t averageppm;
};
NDR_STRUCT(spoolss_GetPrinter2, NDR_FIELDS(servername, printername, sharename, portname, drivername, comment, location,
                                           devmode, sepfile, printprocessor, datatype, parameters, secdesc, attributes,
                                           priority, defaultpriority, starttime, untiltime, status, cjobs, averageppm));

struct spoolss_GetPrinter3 {
    uint32_t dummy;
};
NDR_STRUCT(spoolss_GetPrinter3, NDR_FIELD(dummy));

struct spoolss_GetPrinter4 {
    uint32_t printername;
    uint32_t servername;
    uint32_t attributes;
};
NDR_STRUCT(spoolss_GetPrinter4, NDR_FIELDS(printername, servername, attributes));

struct spoolss_GetPrinter5 {
    uint32_t printername;
    uint32_t portname;
    uint32_t attributes;
    uint32_t device_not_selected_timeout;
    uint32_t transmission_retry_timeout;
};
NDR_STRUCT(spoolss_GetPrinter5,
           NDR_FIELDS(printername, portname, attributes, device_not_selected_timeout, transmission_retry_timeout));

struct spoolss_GetPrinter6 {
    uint32_t status;
};
NDR_STRUCT(spoolss_GetPrinter6, NDR_FIELD(status));

struct spoolss_GetPrinter7 {
    uint32_t guid;
    uint32_t action;
};
NDR_STRUCT(spoolss_GetPrinter7, NDR_FIELDS(guid, action));

union spoolss_GetPrinter_result_u {
    spoolss_GetPrinter0 info0;
    spoolss_GetPrinter1 info1;
    spoolss_GetPrinter2 info2;
    spoolss_GetPrinter3 info3;
    spoolss_GetPrinter4 info4;
    spoolss_GetPrinter5 info5;
    spoolss_GetPrinter6 info6;
    spoolss_GetPrinter7 info7;
    spoolss_GetPrinter8 info8;
};
NDR_UNION(spoolss_GetPrinter_result_u, Arm(0, NDR_FIELD(info0)), Arm(1, NDR_FIELD(info1)), Arm(2, NDR_FIELD(info2)),
          Arm(3, NDR_FIELD(info3)), Arm(4, NDR_FIELD(info4)), Arm(5, NDR_FIELD(info5)), Arm(6, NDR_FIELD(info6)),
          Arm(7, NDR_FIELD(info7)), Arm(8, NDR_FIELD(info8)), kNullArm);

struct spoolss_GetPrinter_result {
    uint32_t switch_value;
    spoolss_GetPrinter_result_u ru;
};
NDR_STRUCT(spoolss_GetPrinter_result, NDR_FIELD(switch_value), NDR_FIELD(ru).SwitchedBy(NDR_FIELD(switch_value)));

// ---- Notifications ----

struct spoolss_RPC_V2_NOTIFY_OPTIONS_TYPE {
    uint16_t type;
    uint16_t reserved0;
    uint32_t reserved1;
    uint32_t reserved2;
    uint32_t count;
    uint16_t* pFields;
};
NDR_STRUCT(spoolss_RPC_V2_NOTIFY_OPTIONS_TYPE, NDR_FIELDS(type, reserved0, reserved1, reserved2, count),
           NDR_FIELD(pFields).SizedBy(NDR_FIELD(count)));

struct spoolss_RPC_V2_NOTIFY_OPTIONS {
    uint32_t version;
    uint32_t reserved;
    uint32_t count;
    spoolss_RPC_V2_NOTIFY_OPTIONS_TYPE* ptypes;
};
NDR_STRUCT(spoolss_RPC_V2_NOTIFY_OPTIONS, NDR_FIELDS(version, reserved, count),
           NDR_FIELD(ptypes).SizedBy(NDR_FIELD(count)));

}  // namespace rpc
