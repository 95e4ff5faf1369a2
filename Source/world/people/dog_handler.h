#pragma once

#include "world/people/guard.h"

class Dog;

// A guard who walks the dog patrol routes with a sniffer dog on the leash.
// He keeps up with his dog and goes after a man only where he can reach him.
class DogHandler : public Guard
{
public:
    // He walks back to his dog once it is further off than this.
    static constexpr float DogReach = 5.0f;
    // He leaves a man to the dog within this, where the way is clear.
    static constexpr float StrikeReach = 2.5f;

    DogHandler();

    // Spawns his dog beside him, unless a loaded handler's dog still lives.
    void Initialise() override;
    void Update(float dt) override;
    // The guard's marks, then the leash (render/dog_handler_overlay.cpp).
    void RenderEffects() override;

    // Attaches him at the dog route cell walked least recently; false when
    // there is none, or every one was walked just now.
    bool SearchForDogPatrol();
    // The dog is on the leash while he goes after nobody.
    bool RenderLeash() const;
    // His dog, or null once it has gone.
    Dog* GetDog() const;

    ObjectId m_dog;  // saved as "Dog"

private:
    // One update of working a man with the dog; false when it falls to the
    // guard's own behaviour.
    bool UpdateWithDog(float dt, Dog& dog);
    // The guard's behaviour, and the search for a dog patrol.
    void UpdateAsGuard(float dt);
    void WalkToDog(float dt, const Dog& dog);
};
