/*
 * Checks signatures against keys and files made by the openssl program, with the public key once
 * as PEM text and once as bare base64.
 */
#include "update/signature.h"

#include <gmock/gmock.h>

#include "tests/support/scratch.h"

namespace {

TEST(Signature, AcceptsWhatOpensslSignedWithThatKeyAndNothingElse) {
  const ScratchFolder folder;
  const Bytes contents = ReadBytes(folder.Write("package", "the package"));
  folder.Run(
      "openssl genrsa -out ours 3072 && openssl genrsa -out theirs 2048 && "
      "openssl dgst -sha256 -sign ours -out good package && openssl dgst -sha1 -sign ours -out weak package && "
      "openssl dgst -sha256 -sign theirs -out foreign package");
  const std::string key = folder.Run("openssl pkey -in ours -pubout");
  const Bytes good = ReadBytes(folder / "good");

  EXPECT_TRUE(IsSignedBy(key, contents, good));
  EXPECT_TRUE(IsSignedBy(folder.Run("openssl pkey -in ours -pubout -outform DER | base64 -w0"), contents, good));

  EXPECT_FALSE(IsSignedBy(key, AsBytes("the packagE"), good));
  // A SHA-1 signature with the right key, a SHA-256 one with another key, zeros of the right
  // length, the good one without its first byte, and nothing.
  for (const Bytes& bad : {ReadBytes(folder / "weak"), ReadBytes(folder / "foreign"), Bytes(good.size()),
                           Bytes(good.begin() + 1, good.end()), Bytes()})
    EXPECT_FALSE(IsSignedBy(key, contents, bad));
  // The PEM header and its line break take 27 characters, so the last key is one line of base64
  // alone.
  for (const std::string& badKey : {std::string(), std::string("no key"), key.substr(0, 200), key.substr(27, 64)})
    EXPECT_FALSE(IsSignedBy(badKey, contents, good)) << badKey;
}

}  // namespace
