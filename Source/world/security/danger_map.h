#pragma once

// How dangerous every cell is.
class DangerMap
{
public:
    DangerMap() = default;
    ~DangerMap() = default;
    DangerMap(const DangerMap&) = delete;
    DangerMap& operator=(const DangerMap&) = delete;

    void Initialise();
    void Update();
};
