/*
 * Checks the access-code helpers. The built-in hash for each level from 1 to 3 accepts only that
 * level's code, and holds none of the codes as plain text. Each new hash from HashAccessCode
 * carries a fresh salt. OneIterationHash builds a valid PBKDF2-SHA256 stored value of the form
 * name$count$salt$hash with a count of 1. Each variant built from it breaks one field, and
 * IsAccessCodeHash and VerifyAccessCode must both reject it.
 */
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <string>
#include <vector>

#include "platform/AccessCode.h"

namespace tavrel {
namespace {

// Each case pairs a code with one level's default hash, so other spellings and other levels' codes
// must fail: matching is exact and per level.
TEST(AccessCode, DefaultHashesOpenExactlyTheShippedCodeOfTheirLevel) {
  struct Case {
    int level;
    const char* code;
    bool accepted;
  };
  const Case cases[] = {
      {1, "moonfox", true}, {2, "8231", true},  {3, "7093", true},
      {1, "MOONFOX", false}, {1, "8231", false}, {3, "moonfox", false},
  };
  // Both streams are captured around the checks, so the test can prove that verification writes
  // nothing to either one.
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  for (const auto& c : cases)
    EXPECT_EQ(VerifyAccessCode(c.code, DefaultAccessCodeHash(c.level)), c.accepted)
        << "level " << c.level << " case " << (&c - cases);
  // Checking a code prints nothing at all.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  // Levels outside 1 to 3 have no default hash and give an empty string.
  EXPECT_EQ(DefaultAccessCodeHash(0), "");
  EXPECT_EQ(DefaultAccessCodeHash(4), "");
}

TEST(AccessCode, DefaultsHoldNoCodeInClear) {
  for (int level = 1; level <= 3; ++level) {
    const std::string& h = DefaultAccessCodeHash(level);
    EXPECT_TRUE(IsAccessCodeHash(h));
    // Every default hash is searched for every shipped code, so no level's hash can hold any of
    // them in plain text.
    for (const char* code : {"moonfox", "8231", "7093"}) EXPECT_EQ(h.find(code), std::string::npos);
  }
}

TEST(AccessCode, NewHashesAreSaltedAndVerify) {
  const std::string a = HashAccessCode("s3cret"), b = HashAccessCode("s3cret");
  EXPECT_NE(a, b);  // a fresh salt each time
  // rfind with a start of 0 matches only at the beginning, which makes this a prefix check on the
  // scheme name.
  EXPECT_EQ(a.rfind("pbkdf2-sha256$", 0), 0u);
  EXPECT_EQ(a.find("s3cret"), std::string::npos);
  EXPECT_TRUE(IsAccessCodeHash(a));
  EXPECT_TRUE(VerifyAccessCode("s3cret", a));
  // A code one character short must fail, here against the other value's salt.
  EXPECT_FALSE(VerifyAccessCode("s3cre", b));
}

// A stored value with one iteration, made here so that its variants are
// cheap to check.
std::string OneIterationHash(const std::string& code, const std::string& saltHex) {
  // The salt's hex is read two digits at a time, so an odd-length string leaves its last digit as
  // a byte of its own.
  std::vector<unsigned char> salt;
  for (std::size_t i = 0; i < saltHex.size(); i += 2)
    salt.push_back(static_cast<unsigned char>(std::stoi(saltHex.substr(i, 2), nullptr, 16)));
  unsigned char out[32];
  // A single PBKDF2 round keeps each check fast, and the 32 output bytes match the size of a
  // SHA-256 digest.
  PKCS5_PBKDF2_HMAC(code.data(), static_cast<int>(code.size()), salt.data(),
                    static_cast<int>(salt.size()), 1, EVP_sha256(), sizeof out, out);
  std::string hex;
  // Each byte becomes two lowercase hex digits with the high nibble first, so 0xA3 gives "a3".
  for (unsigned char byte : out) {
    static const char* const digits = "0123456789abcdef";
    hex += digits[byte >> 4];
    hex += digits[byte & 15];
  }
  return "pbkdf2-sha256$1$" + saltHex + "$" + hex;
}

TEST(AccessCode, MalformedStoredValuesNeverMatch) {
  const std::string salt = "00112233445566778899aabbccddeeff";
  const std::string good = OneIterationHash("8231", salt);
  // The verifier must read the count from the stored value, or this one-round value would fail;
  // the bad variants below then differ only in what they break.
  ASSERT_TRUE(VerifyAccessCode("8231", good));  // the stored count is used
  // The hash field is everything after the last '$'.
  const std::string hash = good.substr(good.rfind('$') + 1);
  // In order, the entries are: empty, no scheme, a wrong digest name, no count, a zero, negative,
  // trailing-junk or huge count, an empty or odd-length salt, a short or long hash, non-hex
  // digits, and an extra trailing field.
  const std::string bad[] = {
      "",
      "8231",
      "pbkdf2-sha1$1$" + salt + "$" + hash,
      "pbkdf2-sha256$" + salt + "$" + hash,
      "pbkdf2-sha256$0$" + salt + "$" + hash,
      "pbkdf2-sha256$-1$" + salt + "$" + hash,
      "pbkdf2-sha256$1x$" + salt + "$" + hash,
      "pbkdf2-sha256$99999999$" + salt + "$" + hash,
      "pbkdf2-sha256$1$$" + hash,
      "pbkdf2-sha256$1$" + salt.substr(1) + "$" + hash,
      "pbkdf2-sha256$1$" + salt + "$" + hash.substr(2),
      "pbkdf2-sha256$1$" + salt + "$" + hash + "00",
      "pbkdf2-sha256$1$" + salt + "$zz" + hash.substr(2),
      "pbkdf2-sha256$1$" + salt + "$" + hash + "$",
  };
  for (const auto& stored : bad) {
    EXPECT_FALSE(IsAccessCodeHash(stored)) << stored;
    EXPECT_FALSE(VerifyAccessCode("8231", stored)) << stored;
  }
}

}  // namespace
}  // namespace tavrel
