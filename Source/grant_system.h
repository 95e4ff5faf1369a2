#pragma once

class Directory;

// Grants: objectives that pay.
class GrantSystem
{
public:
    GrantSystem() = default;
    ~GrantSystem() = default;
    GrantSystem(const GrantSystem&) = delete;
    GrantSystem& operator=(const GrantSystem&) = delete;

    void Initialise();
    void Write(Directory* directory);
    // Null when the section is absent: the state stays as it is.
    void Read(Directory* directory);
};
