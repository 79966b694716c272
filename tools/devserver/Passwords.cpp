/*
 * Turns passwords into salted PBKDF2-HMAC-SHA256 text, checks passwords against such text, and
 * makes random tokens and SHA-256 digests. HashPassword and VerifyPassword share Derive, and the
 * stored text carries the iteration count and salt, so a check repeats the same derivation.
 * Changing kDefaultHashIterations therefore leaves existing hashes verifiable. No state is kept
 * between calls; malformed stored text yields false, while a failing random generator or a bad
 * iteration argument throws.
 */
#include "tools/devserver/Passwords.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <charconv>
#include <stdexcept>
#include <vector>

namespace devserver {
namespace {

constexpr std::size_t kSaltBytes = 16;
constexpr std::size_t kHashBytes = 32;
// Also bounds the work that a count read from stored text can demand.
constexpr int kMaxIterations = 10'000'000;

std::string Hex(const unsigned char* data, std::size_t size) {
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(size * 2);
    for (std::size_t i = 0; i < size; ++i) {
        out += kHex[data[i] >> 4];
        out += kHex[data[i] & 15];
    }
    return out;
}

// Both characters of a pair must be consumed, so "4g" fails although from_chars reads the 4. Empty
// text succeeds with an empty result, which VerifyPassword rejects itself.
bool Unhex(std::string_view text, std::vector<unsigned char>& out) {
    if (text.size() % 2) return false;
    out.clear();
    for (std::size_t i = 0; i < text.size(); i += 2) {
        unsigned value = 0;
        auto [p, ec] = std::from_chars(text.data() + i, text.data() + i + 2, value, 16);
        if (ec != std::errc() || p != text.data() + i + 2) return false;
        out.push_back(static_cast<unsigned char>(value));
    }
    return true;
}

void RandomBytes(unsigned char* out, std::size_t size) {
    if (RAND_bytes(out, static_cast<int>(size)) != 1) throw std::runtime_error("no random bytes available");
}

// The caller sizes out beforehand: its size is the number of hash bytes asked for.
bool Derive(std::string_view password, const std::vector<unsigned char>& salt, int iterations,
            std::vector<unsigned char>& out) {
    return PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt.data(),
                             static_cast<int>(salt.size()), iterations, EVP_sha256(), static_cast<int>(out.size()),
                             out.data()) == 1;
}

}  // namespace

std::string HashPassword(std::string_view password, int iterations) {
    if (iterations < 1 || iterations > kMaxIterations) throw std::invalid_argument("iteration count out of range");
    std::vector<unsigned char> salt(kSaltBytes), hash(kHashBytes);
    RandomBytes(salt.data(), salt.size());
    if (!Derive(password, salt, iterations, hash)) throw std::runtime_error("password hashing failed");
    return "pbkdf2-sha256$" + std::to_string(iterations) + "$" + Hex(salt.data(), salt.size()) + "$" +
           Hex(hash.data(), hash.size());
}

bool VerifyPassword(std::string_view password, std::string_view stored) {
    constexpr std::string_view kScheme = "pbkdf2-sha256$";
    if (!stored.starts_with(kScheme)) return false;
    stored.remove_prefix(kScheme.size());
    // With the scheme gone, "1000$ab$cd" gives d1 = 4 and d2 = 7: count, salt and hash lie before,
    // between and after them.
    auto d1 = stored.find('$');
    if (d1 == std::string_view::npos) return false;
    auto d2 = stored.find('$', d1 + 1);
    if (d2 == std::string_view::npos) return false;
    int iterations = 0;
    auto [p, ec] = std::from_chars(stored.data(), stored.data() + d1, iterations);
    if (ec != std::errc() || p != stored.data() + d1 || iterations < 1 || iterations > kMaxIterations) return false;
    std::vector<unsigned char> salt, expected;
    if (!Unhex(stored.substr(d1 + 1, d2 - d1 - 1), salt) || !Unhex(stored.substr(d2 + 1), expected)) return false;
    if (salt.empty() || expected.empty()) return false;
    // The derived length follows the stored hash, so the comparison below never reads past either
    // buffer.
    std::vector<unsigned char> actual(expected.size());
    if (!Derive(password, salt, iterations, actual)) return false;
    return CRYPTO_memcmp(actual.data(), expected.data(), expected.size()) == 0;
}

void SpendVerifyTime(std::string_view password) {
    std::vector<unsigned char> salt(kSaltBytes, 0), out(kHashBytes);
    Derive(password, salt, kDefaultHashIterations, out);
}

std::string RandomToken() {
    static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    // 33 bytes (264 bits) make 44 characters without padding.
    unsigned char bytes[33];
    RandomBytes(bytes, sizeof bytes);
    std::string out;
    for (std::size_t i = 0; i < sizeof bytes; i += 3) {
        // Packs three bytes into 24 bits and cuts them into four 6-bit indexes: 0x00 0x10 0x83
        // gives 0, 1, 2, 3, hence "ABCD". The array length is a multiple of three, so i + 2 stays
        // inside.
        unsigned v = (unsigned(bytes[i]) << 16) | (unsigned(bytes[i + 1]) << 8) | bytes[i + 2];
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += kAlphabet[v & 63];
    }
    return out;
}

std::string Sha256Hex(std::string_view text) {
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest);
    return Hex(digest, sizeof digest);
}

}  // namespace devserver
