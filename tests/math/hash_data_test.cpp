/*
 * Checks HashData in two forms. The one-argument form writes a "hsh" prefix followed by the SHA-1
 * digest words in hex. The numbered form hashes the text joined to the number by a dash.
 */
#include <gtest/gtest.h>

#include <string>

#include "math/hash_data.h"

namespace
{
TEST(HashData, WritesTheSha1Words)
{
    struct Case
    {
        std::string text;
        const char* hash;
    };
    const Case cases[] = {
        {"abc", "hsha9993e364706816aba3e25717850c26c9cd0d89d"},
        {"", "hshda39a3ee5e6b4b0d3255bfef95601890afd80709"},
        // The last word is 0x0a2ca241: no leading zero.
        {"cell0", "hsh895d65ada5921379e17135019780a54fa2ca241"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HashData(c.text), c.hash) << c.text;
}

TEST(HashData, NumberedFormHashesTextDashNumber)
{
    EXPECT_EQ(HashData("abc", 7), HashData("abc-7"));
    // A negative number keeps its minus sign after the joining dash, so two dashes appear in a
    // row.
    EXPECT_EQ(HashData("abc", -12), HashData("abc--12"));

    // Long texts are hashed whole, with no formatting limit.
    const std::string longText(5000, 'x');
    EXPECT_EQ(HashData(longText, 3), HashData(longText + "-3"));
    // Dropping a single 'x' must change the hash, so every character of the long text reaches the
    // digest.
    EXPECT_NE(HashData(longText, 3), HashData(std::string(4999, 'x') + "-3"));
}
}
