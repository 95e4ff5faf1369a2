#pragma once

class Directory;
class Vector2;

// Fog of war and view cones.
class VisibilitySystem
{
public:
    VisibilitySystem() = default;
    ~VisibilitySystem() = default;
    VisibilitySystem(const VisibilitySystem&) = delete;
    VisibilitySystem& operator=(const VisibilitySystem&) = delete;

    void Initialise();
    void Update(float elapsed);
    void Write(Directory* directory);

    // Whether the point is in someone's sight; without fog of war all is seen.
    bool IsVisible(const Vector2& /*pos*/, bool /*includeCctv*/) const { return true; }
    // Stand-in until the fog has a grid: every cell shares one value, which
    // nothing reads.
    float* GetCell(int /*x*/, int /*y*/) { return &m_sharedCell; }

private:
    float m_sharedCell = 1.0f;
};
