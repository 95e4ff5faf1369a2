/*
 * Hashes text with nettle's SHA-1 and formats the digest as a short key; the overload taking n
 * hashes the text with "-n" appended.
 */
#include "math/hash_data.h"

#include <cstdint>

#include <nettle/sha1.h>

#include "text/string_utils.h"

std::string HashData(const std::string& text)
{
    sha1_ctx context;
    sha1_init(&context);
    sha1_update(&context, text.size(), reinterpret_cast<const uint8_t*>(text.data()));
    uint8_t digest[SHA1_DIGEST_SIZE];
    sha1_digest(&context, SHA1_DIGEST_SIZE, digest);

    uint32_t words[SHA1_DIGEST_SIZE / 4];
    for (int i = 0; i < SHA1_DIGEST_SIZE / 4; ++i)
    {
        const uint8_t* b = digest + i * 4;
        // Big-endian words: bytes 12 34 56 78 give 0x12345678.
        words[i] = (uint32_t{b[0]} << 24) | (uint32_t{b[1]} << 16) | (uint32_t{b[2]} << 8) | uint32_t{b[3]};
    }
    return ToString("hsh%04x%04x%04x%04x%04x", words[0], words[1], words[2], words[3], words[4]);
}

std::string HashData(const std::string& text, int n)
{
    return HashData(ToString("%s-%d", text.c_str(), n));
}
