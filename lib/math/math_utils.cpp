/*
 * Scalar helpers: a base-2 log, an eased 0-to-1 ramp, clamped truncation and range normalisation,
 * float bit trimming and cubic Bezier evaluation. The vector Bezier is three independent scalar
 * curves, one per component.
 */
#include "math/math_utils.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace
{
constexpr float kLog2E = 1.442695f;
constexpr float kRampFinished = 1.0001f;
}

float Log2(float x)
{
    // ln x times log2 e is log2 x.
    return std::log(x) * kLog2E;
}

double RampUpAndDown(double start, double duration, double now)
{
    // A ramp without length is over as soon as it starts.
    if (now > start + duration || duration <= 0.0)
        return kRampFinished;
    // t = 0.25 gives 0.125 and t = 0.75 gives 0.875; both halves give 0.5 at t = 0.5, so the curve
    // has no jump.
    const double t = (now - start) / duration;
    if (t < 0.5)
        return (2.0 * t) * (2.0 * t) * 0.5;
    const double fromEnd = 2.0 * (1.0 - t);
    return 1.0 - fromEnd * fromEnd * 0.5;
}

int TruncateToInt(double value)
{
    if (std::isnan(value))
        return 0;
    // The limits are exact in double, so the cast is reached only for values it can represent, and
    // it truncates toward zero.
    if (value >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (value <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

float NormaliseRange(float value, float min, float max)
{
    if (value < min)
        return 0.0f;
    if (value > max)
        return 1.0f;
    // An empty range would divide by zero; value equals min there.
    if (max <= min)
        return 0.0f;
    // Example: 5 in [0, 10] gives 0.5.
    return std::clamp((value - min) / (max - min), 0.0f, 1.0f);
}

void TruncateFloatPrecision(float& value)
{
    // Only mantissa bits are cleared, so the exponent and sign stay and a finite value's magnitude
    // can only shrink.
    value = std::bit_cast<float>(std::bit_cast<uint32_t>(value) & ~uint32_t{7});
}

Vector3 BezierCurve(float t, const Vector3& p1, const Vector3& p2, const Vector3& p3, const Vector3& p4)
{
    return Vector3(BezierCurve(t, p1.x, p2.x, p3.x, p4.x), BezierCurve(t, p1.y, p2.y, p3.y, p4.y),
                   BezierCurve(t, p1.z, p2.z, p3.z, p4.z));
}

float BezierCurve(float t, float a, float b, float c, float d)
{
    const double s = std::clamp(t, 0.0f, 1.0f);
    const double r = 1.0 - s;
    // Evaluated in double. The weights sum to 1; at t = 0.5 they are 0.125, 0.375, 0.375, 0.125.
    return static_cast<float>(a * s * s * s + 3.0 * b * s * s * r + 3.0 * c * s * r * r + d * r * r * r);
}
