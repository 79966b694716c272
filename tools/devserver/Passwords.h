#pragma once
// Stored password hashes and bearer tokens of the devserver's accounts.
#include <string>
#include <string_view>

namespace devserver {

constexpr int kDefaultHashIterations = 100000;

// "pbkdf2-sha256$<iterations>$<salt hex>$<hash hex>" with a fresh random salt.
std::string HashPassword(std::string_view password, int iterations = kDefaultHashIterations);
// Constant-time check against a stored hash; false for a malformed one.
bool VerifyPassword(std::string_view password, std::string_view stored);
// The same work as a failed check, so that an unknown user name is not told apart by time.
void SpendVerifyTime(std::string_view password);
// 33 random bytes from the system's generator as base64url text.
std::string RandomToken();
std::string Sha256Hex(std::string_view text);

}  // namespace devserver
