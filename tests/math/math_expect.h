/*
 * Provides Near, a gtest assertion that two vectors agree component by component within a
 * tolerance. On failure it reports both vectors, and the 2D form reuses the 3D one.
 */
#pragma once

#include <gtest/gtest.h>

#include <cmath>

#include "math/vector2.h"
#include "math/vector3.h"

// Component-wise closeness with a readable failure.
inline testing::AssertionResult Near(const Vector3& actual, const Vector3& expected, float tolerance = 1e-5f)
{
    // Each difference may equal the tolerance exactly. A NaN component fails, because any
    // comparison with NaN is false.
    if (std::fabs(actual.x - expected.x) <= tolerance && std::fabs(actual.y - expected.y) <= tolerance &&
        std::fabs(actual.z - expected.z) <= tolerance)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not ("
                                       << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

inline testing::AssertionResult Near(const Vector2& actual, const Vector2& expected, float tolerance = 1e-5f)
{
    // Both points are widened to Vector3 in the same way, so a failure message shows three
    // components.
    return Near(Vector3(actual), Vector3(expected), tolerance);
}
