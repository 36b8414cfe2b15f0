#include "platform/net/Signature.h"

#include "platform/core/DynamicLibrary.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <memory>

namespace Platform {

namespace {

// libcrypto is loaded at the first check, not at every start of the program:
// linked, its relocations cost each start about a millisecond, and only an
// update asks for a check. The entry points come by name from the library of
// the OpenSSL 3 ABI; only the types come from its headers.
struct CryptoApi {
    decltype(&BIO_new_mem_buf) bioNewMemBuf;
    decltype(&BIO_free) bioFree;
    decltype(&PEM_read_bio_PUBKEY) readPublicKey;
    decltype(&EVP_PKEY_get_id) keyId;
    decltype(&EVP_PKEY_free) keyFree;
    decltype(&EVP_MD_CTX_new) contextNew;
    decltype(&EVP_MD_CTX_free) contextFree;
    decltype(&EVP_DigestVerifyInit) verifyInit;
    decltype(&EVP_DigestVerify) verify;
};

// Null when the library or one of its entry points is missing.
const CryptoApi* LoadedCrypto()
{
    static const CryptoApi* loaded = []() -> const CryptoApi* {
        static CSystemLibrary library("libcrypto.so.3");
        static CryptoApi api;
        library.Take(api.bioNewMemBuf, "BIO_new_mem_buf");
        library.Take(api.bioFree, "BIO_free");
        library.Take(api.readPublicKey, "PEM_read_bio_PUBKEY");
        library.Take(api.keyId, "EVP_PKEY_get_id");
        library.Take(api.keyFree, "EVP_PKEY_free");
        library.Take(api.contextNew, "EVP_MD_CTX_new");
        library.Take(api.contextFree, "EVP_MD_CTX_free");
        library.Take(api.verifyInit, "EVP_DigestVerifyInit");
        library.Take(api.verify, "EVP_DigestVerify");
        return library.AllFound() ? &api : nullptr;
    }();
    return loaded;
}

} // namespace

bool VerifyEd25519(const std::string& publicKeyPem, const std::string& data, const std::string& signature)
{
    if (publicKeyPem.empty() || signature.size() != 64)
        return false;
    // Without the library nothing can be shown to be signed.
    const CryptoApi* crypto = LoadedCrypto();
    if (crypto == nullptr)
        return false;
    std::unique_ptr<BIO, decltype(crypto->bioFree)> bio(
        crypto->bioNewMemBuf(publicKeyPem.data(), static_cast<int>(publicKeyPem.size())), crypto->bioFree);
    if (!bio)
        return false;
    std::unique_ptr<EVP_PKEY, decltype(crypto->keyFree)> key(
        crypto->readPublicKey(bio.get(), nullptr, nullptr, nullptr), crypto->keyFree);
    if (!key || crypto->keyId(key.get()) != EVP_PKEY_ED25519)
        return false;
    std::unique_ptr<EVP_MD_CTX, decltype(crypto->contextFree)> ctx(crypto->contextNew(), crypto->contextFree);
    if (!ctx || crypto->verifyInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1)
        return false;
    return crypto->verify(ctx.get(), reinterpret_cast<const unsigned char*>(signature.data()), signature.size(),
                          reinterpret_cast<const unsigned char*>(data.data()), data.size()) == 1;
}

} // namespace Platform
