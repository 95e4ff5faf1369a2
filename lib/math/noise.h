#pragma once

// Smooth two-dimensional value noise: the same arguments always give the
// same value, so a seed offset added to the coordinates picks a landscape.

// Lattice noise in (-1, 1] at an integer point.
float Noise2D(int x, int y);
// Lattice noise blended over the 3 x 3 neighbourhood of the point.
float SmoothedNoise2D(float x, float y);
float Cosine_Interpolate(float a, float b, float t);
// Smoothed noise blended between the four lattice points around (x, y).
float InterpolatedNoise2D(float x, float y);
// Octaves of InterpolatedNoise2D at doubling frequencies and persistence^i amplitudes.
float PerlinNoise2D(float x, float y, float persistence, int octaves);
