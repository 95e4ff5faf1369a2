#pragma once

// Alert markers shown over the world.
class MarkerSystem
{
public:
    MarkerSystem() = default;
    ~MarkerSystem() = default;
    MarkerSystem(const MarkerSystem&) = delete;
    MarkerSystem& operator=(const MarkerSystem&) = delete;

    void Update();
};
