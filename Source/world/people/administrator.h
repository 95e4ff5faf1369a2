#pragma once

#include "world/people/entity.h"

class Room;

// Office staff: warden, chief, foreman, psychologist, accountant, lawyer.
// Each claims a free office and idles about in it.
class Administrator : public Entity
{
public:
    // Seconds between searches for an office while he has none.
    static constexpr float OfficeSearchInterval = 3.0f;

    Administrator();
    // Frees his office.
    ~Administrator() override;

    void Update(float dt) override;
    void Destroy() override;

    // Claims the first office nobody holds; false when there is none.
    bool SearchForEmptyOffice();
    // Moves him about his office; true when he may work this tick.
    bool HangOutInOffice(float dt);
    bool HasOffice() const { return m_office.IsValid(); }
    // Whether his research item is one he may work on now.
    bool IsBusy() const;

    ObjectId m_office;
    int m_researchType = 0;  // an item of the research system
    float m_timer = 0.0f;

private:
    // The office, while it is still one with cells.
    Room* Office() const;
    // Works on his department's item, or picks the next one.
    void Research(float dt);
    // Gives his office back, once.
    void ReleaseOffice();
};
