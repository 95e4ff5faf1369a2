#pragma once

#include <string>

// Four bytes red, green, blue, alpha; alpha 255 is opaque. Byte arithmetic
// wraps modulo 256, float products are truncated first.
class Colour
{
public:
    unsigned char m_r = 0;
    unsigned char m_g = 0;
    unsigned char m_b = 0;
    unsigned char m_a = 255;

    // Opaque black.
    constexpr Colour() = default;
    constexpr Colour(int r, int g, int b, int a)
        : m_r(static_cast<unsigned char>(r)), m_g(static_cast<unsigned char>(g)), m_b(static_cast<unsigned char>(b)),
          m_a(static_cast<unsigned char>(a))
    {
    }
    // From the packed form 0xRRGGBBAA.
    explicit Colour(int packed);

    void Set(int r, int g, int b, int a);
    void Set(int packed);
    void Set(const Colour& c, int alpha);

    // Red, green and blue become 255 minus themselves.
    void Invert();

    Colour operator+(const Colour& c) const;
    Colour operator-(const Colour& c) const;
    Colour& operator+=(const Colour& c);
    Colour& operator-=(const Colour& c);
    Colour operator*(float s) const;
    Colour operator/(float s) const;
    Colour& operator/=(float s);
    // Dims red, green and blue (alpha stays); results are held to 0..255.
    Colour& operator*=(float s);

    // Adds the given channels weighted by alpha / 255, held to 0..255; the
    // own alpha stays.
    void AddWithClamp(int r, int g, int b, int a);
    void AddWithClamp(const Colour& c);

    bool operator==(const Colour& c) const;
    bool operator!=(const Colour& c) const { return !(*this == c); }

    unsigned char* GetData() { return &m_r; }
    const unsigned char* GetData() const { return &m_r; }

    // "0x" and eight lower-case hexadecimal digits rrggbbaa.
    void GetHexValue(std::string& out) const;
    // Accepts the text with or without "0x"; anything else is logged and
    // leaves the colour as it was.
    bool LoadFromHex(const std::string& text);
};

inline constexpr Colour White(255, 255, 255, 255);
inline constexpr Colour Black(0, 0, 0, 255);
inline constexpr Colour NoColour(0, 0, 0, 0);
