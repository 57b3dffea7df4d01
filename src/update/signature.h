#pragma once

#include <string>

#include "framework/bytes.h"

// Checks an RSA signature with SHA-256, as "openssl dgst -sha256 -sign" writes it. The key is the text of a PEM
// "PUBLIC KEY", with or without its first and last line. False as well when the key cannot be read.
bool IsSignedBy(const std::string& publicKey, ByteSpan contents, ByteSpan signature);
