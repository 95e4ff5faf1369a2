/*
 * Implements Colour's byte arithmetic and its hex text form. The integer setters, + and - wrap
 * each channel modulo 256. Of the float operations, * and / wrap while *= and AddWithClamp hold
 * results to 0..255. Set(int) unpacks 0xRRGGBBAA, and GetHexValue and LoadFromHex write and read
 * that same eight-digit form.
 */
#include "math/colour.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "debug/debug_utils.h"

namespace
{
constexpr int kHexDigits = 8;

unsigned char WrapByte(int v)
{
    // The conversion keeps the low byte: 300 becomes 44 and -10 becomes 246.
    return static_cast<unsigned char>(v);
}

// The low byte of the truncated product. Taken modulo 256 as a float first,
// so that no factor can push the conversion out of the int range.
unsigned char WrapByte(float v)
{
    // fmod keeps the sign, so -10.7 truncates to -10 and ends as 246; an infinite or NaN product
    // gives 0.
    const float lowPart = std::fmod(std::trunc(v), 256.0f);
    if (!std::isfinite(lowPart))
        return 0;
    return static_cast<unsigned char>(static_cast<int>(lowPart));
}

unsigned char ClampByte(float v)
{
    return static_cast<unsigned char>(std::clamp(v, 0.0f, 255.0f));
}

bool IsLowerHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
}
}

Colour::Colour(int packed)
{
    Set(packed);
}

void Colour::Set(int r, int g, int b, int a)
{
    m_r = WrapByte(r);
    m_g = WrapByte(g);
    m_b = WrapByte(b);
    m_a = WrapByte(a);
}

void Colour::Set(int packed)
{
    const auto bits = static_cast<unsigned int>(packed);
    // WrapByte drops the bytes left above bit 7: 0x11223344 gives r 0x11, g 0x22, b 0x33 and a
    // 0x44.
    Set(static_cast<int>(bits >> 24), static_cast<int>(bits >> 16), static_cast<int>(bits >> 8),
        static_cast<int>(bits));
}

void Colour::Set(const Colour& c, int alpha)
{
    Set(c.m_r, c.m_g, c.m_b, alpha);
}

void Colour::Invert()
{
    m_r = WrapByte(255 - m_r);
    m_g = WrapByte(255 - m_g);
    m_b = WrapByte(255 - m_b);
}

Colour Colour::operator+(const Colour& c) const
{
    // Sums and differences wrap rather than saturate: 200 + 100 gives 44.
    return Colour(m_r + c.m_r, m_g + c.m_g, m_b + c.m_b, m_a + c.m_a);
}

Colour Colour::operator-(const Colour& c) const
{
    return Colour(m_r - c.m_r, m_g - c.m_g, m_b - c.m_b, m_a - c.m_a);
}

Colour& Colour::operator+=(const Colour& c)
{
    return *this = *this + c;
}

Colour& Colour::operator-=(const Colour& c)
{
    return *this = *this - c;
}

Colour Colour::operator*(float s) const
{
    Colour result;
    // Alpha is scaled too, and overflow wraps: 200 * 1.5 gives 44, where *= would give 255.
    result.m_r = WrapByte(m_r * s);
    result.m_g = WrapByte(m_g * s);
    result.m_b = WrapByte(m_b * s);
    result.m_a = WrapByte(m_a * s);
    return result;
}

Colour Colour::operator/(float s) const
{
    return *this * (1.0f / s);
}

Colour& Colour::operator/=(float s)
{
    return *this = *this / s;
}

Colour& Colour::operator*=(float s)
{
    m_r = ClampByte(std::trunc(m_r * s));
    m_g = ClampByte(std::trunc(m_g * s));
    m_b = ClampByte(std::trunc(m_b * s));
    return *this;
}

void Colour::AddWithClamp(int r, int g, int b, int a)
{
    const float weight = static_cast<float>(a) / 255.0f;
    const auto add = [weight](unsigned char own, int given) {
        // Example: own 200, given 100, alpha 128. The weight is about 0.502, so the added part
        // truncates to 50 and the result is 250; with alpha 255 the sum would be 300, held at 255.
        return ClampByte(static_cast<float>(own) + std::trunc(static_cast<float>(given) * weight));
    };
    m_r = add(m_r, r);
    m_g = add(m_g, g);
    m_b = add(m_b, b);
}

void Colour::AddWithClamp(const Colour& c)
{
    AddWithClamp(c.m_r, c.m_g, c.m_b, c.m_a);
}

bool Colour::operator==(const Colour& c) const
{
    return m_r == c.m_r && m_g == c.m_g && m_b == c.m_b && m_a == c.m_a;
}

void Colour::GetHexValue(std::string& out) const
{
    // Every face of a big prison's save goes through here: no printf.
    static constexpr char kDigits[] = "0123456789abcdef";
    out.assign("0x");
    // The channels go r, g, b, a, high nibble first: (255, 0, 16, 255) gives "0xff0010ff".
    for (unsigned char byte : {m_r, m_g, m_b, m_a})
    {
        out += kDigits[byte >> 4];
        out += kDigits[byte & 0xf];
    }
}

bool Colour::LoadFromHex(const std::string& text)
{
    std::string digits = text;
    if (digits.compare(0, 2, "0x") == 0)
        digits.erase(0, 2);

    // Only exactly eight lower-case digits pass. Upper case, "0X" or a sign are turned away here,
    // although strtoul itself would accept them.
    if (digits.size() != kHexDigits || !std::all_of(digits.begin(), digits.end(), IsLowerHexDigit))
    {
        AppDebugOut("Error parsing colour hex '%s'\n", digits.c_str());
        return false;
    }
    Set(static_cast<int>(std::strtoul(digits.c_str(), nullptr, 16)));
    return true;
}
