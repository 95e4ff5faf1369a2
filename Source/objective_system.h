/*
 * Declares a non-copyable holder for the campaign's objectives, set up once, then stepped with
 * elapsed time.
 */
#pragma once

// The campaign's objectives.
class ObjectiveSystem
{
public:
    ObjectiveSystem() = default;
    ~ObjectiveSystem() = default;
    ObjectiveSystem(const ObjectiveSystem&) = delete;
    ObjectiveSystem& operator=(const ObjectiveSystem&) = delete;

    void Initialise();
    void Update(float elapsed);
};
