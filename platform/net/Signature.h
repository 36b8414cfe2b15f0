// Signature checks over OpenSSL's EVP interface.
#pragma once

#include <string>

namespace Platform {

// True only when signature (64 bytes) is a valid Ed25519 signature of data under
// the public key (PEM, "BEGIN PUBLIC KEY"). Any fault (no key, a key of another
// kind, a signature of the wrong length) is false.
bool VerifyEd25519(const std::string& publicKeyPem, const std::string& data, const std::string& signature);

} // namespace Platform
