#pragma once

class Directory;

// Misconduct and punishment.
class MisconductSystem
{
public:
    MisconductSystem() = default;
    ~MisconductSystem() = default;
    MisconductSystem(const MisconductSystem&) = delete;
    MisconductSystem& operator=(const MisconductSystem&) = delete;

    void Update(float elapsed);
    void Write(Directory* directory);
    // Null when the section is absent: the state stays as it is.
    void Read(Directory* directory);
};
