#pragma once

// Makes the biographies of new prisoners.
class BiographyGenerator
{
public:
    BiographyGenerator() = default;
    ~BiographyGenerator() = default;
    BiographyGenerator(const BiographyGenerator&) = delete;
    BiographyGenerator& operator=(const BiographyGenerator&) = delete;

    void Initialise();
};
