#pragma once

#include "math/vector3.h"

float Log2(float x);

// Eases from 0 to 1 over the duration from start: slow, fast, slow.
// Past the end it is 1.0001, so callers can tell a finished ramp.
double RampUpAndDown(double start, double duration, double now);

// Where value lies between min and max, held to [0, 1].
float NormaliseRange(float value, float min, float max);

// The whole part toward zero, held to the int range; not a number gives 0.
int TruncateToInt(double value);

// Clears the lowest three bits of the float's pattern.
void TruncateFloatPrecision(float& value);

// The cubic Bezier curve with t clamped to [0, 1]: t = 1 gives p1 and
// t = 0 gives p4.
Vector3 BezierCurve(float t, const Vector3& p1, const Vector3& p2, const Vector3& p3, const Vector3& p4);
float BezierCurve(float t, float a, float b, float c, float d);
