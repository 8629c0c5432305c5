#include "crypto/cral/Mapping.h"

#include "crypto/Settings.h"
#include "crypto/core/Curves.h"
#include "crypto/core/Table.h"

namespace crypto {
namespace {

struct KeySize {
    std::uint32_t code;
    std::uint32_t bits;
};

constexpr KeySize kKeySizes[] = {
    {kKeyCode40, 40},
    {32, 48},
    {48, 56},
    {kKeyCode64, 64},
    {80, 72},
    {96, 80},
    {112, 88},
    {128, 96},
    {144, 104},
    {160, 112},
    {176, 120},
    {kKeyCode128, 128},
    {kKeyCode160, 160},
    {kKeyCode192, 192},
    {kKeyCode256, 256},
    {kKeyCode512, 512},
    {kKeyCode1024, 1024},
    {kKeyCode2048, 2048},
};

// The range tests are signed: a value with its top bit set lies below every code.
bool Below(std::uint32_t value, std::uint32_t limit) {
    return static_cast<std::int32_t>(value) < static_cast<std::int32_t>(limit);
}

bool Within(std::uint32_t value, std::uint32_t first, std::uint32_t last) {
    return value >= first && value <= last;
}

bool OneOf(std::uint32_t value, std::initializer_list<std::uint32_t> allowed) {
    return std::find(allowed.begin(), allowed.end(), value) != allowed.end();
}

CrALResult Require(bool holds, CrALResult otherwise) {
    return holds ? CRAL_OK : otherwise;
}

CrALResult check_mapping_engine(std::uint32_t engine, std::uint32_t algorithm) {
    return Require(engine != kEngineRefused && (algorithm == kAlgorithmAria) == (engine == kEngineAria),
                   CRAL_ALGORITHM_INVALID);
}

CrALResult check_mapping_algorithm(std::uint32_t kind, std::uint32_t algorithm) {
    switch (kind) {
        case kMappingCipher:
            return Require(!Below(kAlgorithmRc4, algorithm), CRAL_ALGORITHM_INVALID);
        case kMappingDigest:
            return Require(!Below(algorithm, kAlgorithmMd5), CRAL_ALGORITHM_INVALID);
        case kMappingAsymmetric:
        case kMappingSign:
        case kMappingVerify:
            return Require(OneOf(algorithm, {kAlgorithmRsa, kAlgorithmEcdsa, kAlgorithmEcdh}), CRAL_ALGORITHM_INVALID);
        default:
            return CRAL_MAPPING_TABLE_INVALID;
    }
}

CrALResult check_mapping_mode(std::uint32_t kind, std::uint32_t mode) {
    return Require(kind != kMappingCipher || Within(mode, kModeEcb, kModeCtr), CRAL_SYMMETRIC_MODE_INVALID);
}

bool TakesCipherKey(std::uint32_t engine, std::uint32_t algorithm, std::uint32_t keyCode) {
    if (algorithm == kAlgorithmAes && engine == kEngineCryptoCore) {
        return OneOf(keyCode, {kKeyCode128, kKeyCode192, kKeyCode256});
    }
    switch (algorithm) {
        case kAlgorithmAes:
        case kAlgorithmAria:
            return Within(keyCode, kKeyCode128, kKeyCode256);
        case kAlgorithmDes:
            return keyCode == kKeyCode64;
        case kAlgorithmTdes:
            return OneOf(keyCode, {kKeyCode128, kKeyCode192});
        case kAlgorithmRc4:
            return keyCode <= kKeyCode128 && key_code_to_bits(keyCode) != 0;
        default:
            return true;
    }
}

bool TakesAsymmetricKey(std::uint32_t algorithm, std::uint32_t keyCode) {
    if (algorithm == kAlgorithmRsa) {
        return OneOf(keyCode, {kKeyCode512, kKeyCode1024, kKeyCode2048});
    }
    return OneOf(algorithm, {kAlgorithmEcdsa, kAlgorithmEcdh}) && key_code_to_curve_id(keyCode) != kNoCurve;
}

CrALResult check_mapping_scheme(std::uint32_t kind, std::uint32_t algorithm, std::uint32_t scheme) {
    if (kind == kMappingCipher) {
        if (!Within(algorithm, kAlgorithmAes, kAlgorithmRc4)) {
            return CRAL_ALGORITHM_INVALID;
        }
        return Require(Below(scheme, kSchemeOaep), CRAL_PADDING_INVALID);
    }
    return Require(algorithm != kAlgorithmRsa || !OneOf(scheme, {0, kSchemePkcs7}), CRAL_PADDING_INVALID);
}

}  // namespace

CrALCipherParams fill_cipher_params(const MappingWords& words) {
    return {
        .mode = get_mapping_field(words, MappingField::Mode, kMappingCipher),
        .scheme = get_mapping_field(words, MappingField::Scheme, kMappingCipher),
        .iv = kSessionIv,
        .keyCode = get_mapping_field(words, MappingField::KeyCode, kMappingCipher),
        .asymmetricScheme = get_mapping_field(words, MappingField::Scheme, kMappingAsymmetric),
    };
}

std::uint32_t key_code_to_bits(std::uint32_t keyCode) {
    const KeySize* size = FindRow(kKeySizes, &KeySize::code, keyCode);
    return size != nullptr ? size->bits : 0;
}

std::uint32_t bits_to_key_code(std::uint64_t bits) {
    const KeySize* size = FindRow(kKeySizes, &KeySize::bits, bits);
    return size != nullptr ? size->code : 0;
}

std::uint32_t key_code_to_curve_id(std::uint32_t keyCode) {
    return keyCode == kKeyCode160 ? kCurveSecp160r1 : kNoCurve;
}

CrALResult check_mapping_key_length(std::uint32_t kind, std::uint32_t engine, std::uint32_t algorithm,
                                    std::uint32_t keyCode) {
    if (kind == kMappingCipher) {
        return Require(TakesCipherKey(engine, algorithm, keyCode), CRAL_KEY_SIZE_INVALID);
    }
    return Require(kind == kMappingDigest || TakesAsymmetricKey(algorithm, keyCode), CRAL_KEY_SIZE_INVALID);
}

CrALResult check_crypto_mapping(std::uint32_t kind, std::uint32_t algorithm, std::uint32_t mode, std::uint32_t scheme,
                                std::uint32_t keyCode, std::uint32_t engine) {
    for (const CrALResult result : {
             check_mapping_engine(engine, algorithm),
             check_mapping_algorithm(kind, algorithm),
             check_mapping_mode(kind, mode),
             check_mapping_key_length(kind, engine, algorithm, keyCode),
             check_mapping_scheme(kind, algorithm, scheme),
         }) {
        if (result != CRAL_OK) {
            return result;
        }
    }
    return CRAL_OK;
}

}  // namespace crypto
