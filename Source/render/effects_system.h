#pragma once

#include "render/sprite_bank.h"
#include "tosser/darray.h"

class Colour;
class VertexArray;
class VisualEffect;

// The world's visual effects: moves and ages them each update and keeps
// two triangle lists, the ground list drawn under objects and the air list
// drawn over them. Effects are never saved.
class EffectsSystem
{
public:
    // The effects picture's grid.
    static constexpr int kBankCells = 16;

    // Birth and life are read against clock, the world's game minutes.
    explicit EffectsSystem(const double& clock);
    ~EffectsSystem();
    EffectsSystem(const EffectsSystem&) = delete;
    EffectsSystem& operator=(const EffectsSystem&) = delete;

    // Takes ownership and stamps the birth; null is ignored.
    void AddEffect(VisualEffect* effect);
    // Motion follows elapsed seconds, ageing the world's clock.
    void Update(float elapsed);
    void RenderGround();
    void RenderAir();
    // After graphics assets were rebuilt: fresh picture and lists, the live
    // effects kept.
    void Reset();
    // Each effect's square outlined in its current colour.
    void RenderDebug();

    int NumEffects() const;
    // Every effect ever added, expired or not: a count that effects expiring
    // in the same update cannot hide.
    int NumEffectsAdded() const { return m_added; }
    const VertexArray& GetGroundList() const { return *m_groundList; }
    const VertexArray& GetAirList() const { return *m_airList; }
    const SpriteBank& GetBank() const { return m_bank; }

private:
    // The effect's age as a fraction of its life, 0..1.
    float AgeFraction(const VisualEffect& effect) const;
    static Colour CurrentColour(const VisualEffect& effect, float t);
    static float CurrentSize(const VisualEffect& effect, float t);
    void AddQuad(const VisualEffect& effect, float t);
    void MakeLists();
    void ReleaseLists();
    // The picture is taken from the resource cache at the first draw, so a
    // world made without a window never touches the graphics driver.
    void BindBank();
    void RenderList(VertexArray& list);

    const double& m_clock;
    DArray<VisualEffect*> m_effects;
    int m_added = 0;
    VertexArray* m_groundList = nullptr;
    VertexArray* m_airList = nullptr;
    SpriteBank m_bank;
};
