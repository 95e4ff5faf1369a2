#pragma once

class ObjectId;

// Alert markers shown over the world.
class MarkerSystem
{
public:
    MarkerSystem() = default;
    ~MarkerSystem() = default;
    MarkerSystem(const MarkerSystem&) = delete;
    MarkerSystem& operator=(const MarkerSystem&) = delete;

    void Update();
    // Raises an alert marker of the kind over the object.
    void NotifyActive(const ObjectId& object, int kind);
    // Raises an alert marker of the kind over the cell.
    void NotifyActive(int kind, int x, int y);
};
