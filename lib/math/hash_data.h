#pragma once

#include <string>

// "hsh" and the five 32-bit words of the text's SHA-1 digest in hexadecimal
// (each at least four digits, so a short word makes a shorter result).
std::string HashData(const std::string& text);
// The digest of the text followed by "-" and n.
std::string HashData(const std::string& text, int n);
