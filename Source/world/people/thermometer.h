#pragma once

class Directory;

// The prison's temperature.
class Thermometer
{
public:
    Thermometer() = default;
    ~Thermometer() = default;
    Thermometer(const Thermometer&) = delete;
    Thermometer& operator=(const Thermometer&) = delete;

    void Update(float elapsed);
    void Write(Directory* directory);
    // Null when the section is absent: the state stays as it is.
    void Read(Directory* directory);
};
