/*
 * Gives the engine's result codes their texts for logs, and folds net-snmp's many error numbers
 * into those few codes.
 */
#include "Cmn/SNMPSDK2/SSNMPResult.h"

#include "Cmn/Common/ResultNames.h"
#include "Cmn/SNMPSDK2/NetSnmp.h"

namespace QuorvelFramework::SNMPSDK2 {

const wchar_t* SSNMPResultToString(SSNMPResult result) {
    // Listed in the order of the enumerators: Timeout has the value 3, and kNames[3] is its text.
    // A new enumerator needs its text at the same place.
    static constexpr const wchar_t* kNames[] = {L"SUCCESS",  L"UNKNOWN",        L"MISUSE",
                                                L"TIMEOUT",  L"ADDRESS_ERROR",  L"BAD_PDU",
                                                L"IO_ERROR", L"PROTOCOL_ERROR", L"SECURITY_ERROR"};
    return ResultName(kNames, result);
}

// A failed call may leave SNMPERR_SUCCESS behind, which would come out as Success here, so the
// session's Failure checks for that number first.
SSNMPResult MapSnmpError(int libraryError) {
    switch (libraryError) {
        case SNMPERR_SUCCESS:
            return SSNMPResult::Success;
        case SNMPERR_TIMEOUT:
            return SSNMPResult::Timeout;
        case SNMPERR_BAD_ADDRESS:
            return SSNMPResult::AddressError;
        // These concern a request that can't be built or sent as it stands. An agent's own tooBig
        // is an error status inside a response and doesn't pass through here.
        case SNMPERR_TOO_LONG:
        case SNMPERR_V2_IN_V1:
        case SNMPERR_V1_IN_V2:
        case SNMPERR_BAD_REPEATERS:
        case SNMPERR_BAD_REPETITIONS:
        case SNMPERR_BAD_ASN1_BUILD:
        case SNMPERR_NO_VARS:
            return SSNMPResult::BadPdu;
        case SNMPERR_BAD_SENDTO:
            return SSNMPResult::IoError;
        case SNMPERR_BAD_PARSE:
        case SNMPERR_ASN_PARSE_ERR:
        // A USM number, yet grouped with the messages that can't be parsed and not with the
        // security errors.
        case SNMPERR_USM_PARSEERROR:
        case SNMPERR_PROTOCOL:
            return SSNMPResult::ProtocolError;
        // The types that snmpv3_get_report_type reads from an agent's report land here as well, so
        // a wrong user name and a clock outside the time window give the same result.
        case SNMPERR_UNKNOWN_SEC_MODEL:
        case SNMPERR_INVALID_MSG:
        case SNMPERR_UNKNOWN_ENG_ID:
        case SNMPERR_UNKNOWN_USER_NAME:
        case SNMPERR_UNSUPPORTED_SEC_LEVEL:
        case SNMPERR_AUTHENTICATION_FAILURE:
        case SNMPERR_NOT_IN_TIME_WINDOW:
        case SNMPERR_DECRYPTION_ERR:
        case SNMPERR_SC_NOT_CONFIGURED:
        case SNMPERR_UNKNOWN_REPORT:
        case SNMPERR_USM_GENERICERROR:
        case SNMPERR_USM_UNKNOWNSECURITYNAME:
        case SNMPERR_USM_UNSUPPORTEDSECURITYLEVEL:
        case SNMPERR_USM_ENCRYPTIONERROR:
        case SNMPERR_USM_AUTHENTICATIONFAILURE:
        case SNMPERR_USM_UNKNOWNENGINEID:
        case SNMPERR_USM_NOTINTIMEWINDOW:
        case SNMPERR_USM_DECRYPTIONERROR:
        case SNMPERR_KRB5:
            return SSNMPResult::SecurityError;
        default:
            return SSNMPResult::Unknown;
    }
}

}  // namespace QuorvelFramework::SNMPSDK2
