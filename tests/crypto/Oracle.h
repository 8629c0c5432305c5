// The independent sides of the crypto tests: OpenSSL, and the published vectors that Debian packages.
#pragma once

// The low-level key types are the short way to hand numbers to OpenSSL.
#define OPENSSL_SUPPRESS_DEPRECATED

#include <openssl/bn.h>
#include <openssl/evp.h>

#include <map>

#include "crypto/Support.h"

namespace crypto::oracle {

template <class Object>
std::unique_ptr<Object, void (*)(Object*)> Own(Object* object, void (*release)(Object*)) {
    return {object, release};
}

// For an OpenSSL call that takes the number over.
BIGNUM* NewNumber(ByteView bytes);
SecureBytes BytesOf(const BIGNUM* number, std::size_t leastSize = 0);

// Without padding. The name is OpenSSL's, such as "AES-128-CBC".
SecureBytes Encrypt(const std::string& cipher, ByteView key, ByteView iv, ByteView plain);
SecureBytes Digest(const char* hash, ByteView data);
SecureBytes Mac(const char* mac, const char* primitive, ByteView key, ByteView data);

// The "name = hexadecimal digits" records of a file of python3-cryptography-vectors. `lastName` ends each record.
using Vector = std::map<std::string, SecureBytes>;
std::vector<Vector> PublishedVectors(const std::string& file, const std::string& lastName);

}  // namespace crypto::oracle
