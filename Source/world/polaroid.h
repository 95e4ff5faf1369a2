#pragma once

#include <string>

#include "world/world_object.h"

// A story photograph lying on the ground until the player picks it up. It
// keeps its photo's name and the time it was placed in the save.
class Polaroid : public WorldObject
{
public:
    Polaroid();

    // One whose photo no tracker has goes away; it never expires, since its
    // photo stays placed until it is found.
    void Update(float dt) override;
    void RenderPreEffects() override;
    void Read(Directory* directory) override;

    // Shows the photo of that polaroid index, placed at that game time.
    void SetPhoto(int index, float created);

    int m_polaroidIndex = -1;
    // The world's TimeIndex when it was placed, game minutes.
    float m_created = 0.0f;

private:
    // The photo's name, which saves keep in place of the index.
    std::string m_photo;
};
