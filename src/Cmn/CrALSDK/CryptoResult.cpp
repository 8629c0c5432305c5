#include "Cmn/CrALSDK/CryptoResult.h"

#include <utility>

#include "Cmn/Common/ResultNames.h"

namespace QuorvelFramework::CrALSDK {

const wchar_t* CryptoResultToString(SCryptoResult result) {
    static constexpr const wchar_t* kNames[] = {L"SUCCESS", L"UNKNOWN", L"MISUSE", L"NOT_SUPPORTED",
                                                L"INVALID_PARAMETER"};
    return ResultName(kNames, result);
}

SCryptoResult CrALToCryptoResult(crypto::CrALResult code) {
    switch (code) {
        case crypto::CRAL_OK:
            return SCryptoResult::Success;
        case crypto::CRAL_FUNCTION_NOT_SUPPORTED:
            return SCryptoResult::NotSupported;
        case crypto::CRAL_KEY_SIZE_INVALID:
            return SCryptoResult::InvalidParameter;
        default:
            return SCryptoResult::Unknown;
    }
}

const wchar_t* CrALResultToString(crypto::CrALResult code) {
    static constexpr std::pair<crypto::CrALResult, const wchar_t*> kTexts[] = {
        {crypto::CRAL_OK, L"Ok"},
        {crypto::CRAL_FUNCTION_FAILED, L"Function failed"},
        {crypto::CRAL_FUNCTION_NOT_SUPPORTED, L"Function not supported"},
        {crypto::CRAL_PADDING_INVALID, L"Padding is invalid"},
        {crypto::CRAL_ALGORITHM_INVALID, L"Algorithm is invalid"},
        {crypto::CRAL_ENGINE_INVALID, L"Engine is invalid"},
        {crypto::CRAL_SYMMETRIC_MODE_INVALID, L"Symmetric mode is invalid"},
        {crypto::CRAL_KEY_SIZE_INVALID, L"Key size is invalid"},
        {crypto::CRAL_MAPPING_TABLE_INVALID, L"Mapping table is invalid"},
        {crypto::CRAL_KMM_INVALID, L"KMM is invalid"},
        {crypto::CRAL_KEY_INVALID, L"Key is invalid"},
        {crypto::CRAL_OPERATION_ACTIVE, L"Operation is active"},
        {crypto::CRAL_OPERATION_NOT_INITIALIZED, L"Operation not initialized"},
        {crypto::CRAL_TOO_MANY_SESSIONS, L"Too many open sessions"},
        {crypto::CRAL_SESSION_HANDLE_INVALID, L"Session handle is invalid"},
        {crypto::CRAL_NOT_INITIALIZED, L"CrAL not initialized"},
        {crypto::CRAL_ALREADY_INITIALIZED, L"CrAL already initialized"},
        {crypto::CRAL_INVALID_PARAMETER, L"Invalid parameter"},
    };
    for (const auto& [known, text] : kTexts) {
        if (known == code) {
            return text;
        }
    }
    return L"unknown";
}

}  // namespace QuorvelFramework::CrALSDK
