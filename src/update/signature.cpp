/*
 * Checks a signature with the Windows CryptoAPI: the key's text is decoded and imported, the
 * contents are hashed, and the signature is verified against both. Each step needs the handles of
 * those before it, and the first failure makes the answer false.
 */
#include "update/signature.h"

#include <windows.h>
#include <wincrypt.h>

#include "framework/handle.h"

namespace {

// The cryptography's handles are numbers, which Unique cannot hold.
template <auto Close>
class CryptHandle {
 public:
  CryptHandle() = default;
  // A copy would close the same handle a second time.
  CryptHandle(const CryptHandle&) = delete;
  ~CryptHandle() {
    if (m_handle) Close(m_handle);
  }

  ULONG_PTR Get() const { return m_handle; }
  ULONG_PTR* Put() { return &m_handle; }

 private:
  ULONG_PTR m_handle = 0;
};

void ReleaseProvider(HCRYPTPROV provider) { CryptReleaseContext(provider, 0); }

DWORD SizeOf(ByteSpan bytes) { return static_cast<DWORD>(bytes.size()); }

Bytes DecodePem(const std::string& text) {
  // Base64 text is longer than what it encodes, so its own length is room enough.
  Bytes decoded(text.size());
  DWORD size = SizeOf(decoded);
  if (!CryptStringToBinary(text.c_str(), 0, CRYPT_STRING_BASE64_ANY, decoded.data(), &size, nullptr, nullptr))
    return {};
  decoded.resize(size);
  return decoded;
}

bool ImportPublicKey(HCRYPTPROV provider, const std::string& pem, HCRYPTKEY* key) {
  const Bytes encoded = DecodePem(pem);
  // The decoder allocates this structure itself, hence LocalFree.
  Unique<CERT_PUBLIC_KEY_INFO*, LocalFree> info;
  DWORD size = 0;
  CryptDecodeObjectEx(X509_ASN_ENCODING, X509_PUBLIC_KEY_INFO, encoded.data(), SizeOf(encoded), CRYPT_DECODE_ALLOC_FLAG,
                      nullptr, static_cast<CERT_PUBLIC_KEY_INFO**>(Out(info)), &size);
  return info && CryptImportPublicKeyInfo(provider, X509_ASN_ENCODING, info.get(), key);
}

}  // namespace

bool IsSignedBy(const std::string& publicKey, ByteSpan contents, ByteSpan signature) {
  if (publicKey.empty() || signature.empty()) return false;
  // OpenSSL writes the signature's highest byte first, and CryptoAPI expects the lowest first.
  const Bytes littleEndian(signature.rbegin(), signature.rend());
  // Declared first so that it is released last, after the hash and the key made from it.
  CryptHandle<ReleaseProvider> provider;
  CryptHandle<CryptDestroyKey> key;
  CryptHandle<CryptDestroyHash> hash;
  return CryptAcquireContext(provider.Put(), nullptr, nullptr, PROV_RSA_AES, CRYPT_VERIFYCONTEXT) &&
         ImportPublicKey(provider.Get(), publicKey, key.Put()) &&
         CryptCreateHash(provider.Get(), CALG_SHA_256, 0, 0, hash.Put()) &&
         CryptHashData(hash.Get(), contents.data(), SizeOf(contents), 0) &&
         CryptVerifySignature(hash.Get(), littleEndian.data(), SizeOf(littleEndian), key.Get(), nullptr, 0);
}
