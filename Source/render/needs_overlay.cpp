// A prisoner's needs panel in the "Stats" view: declared by the needs
// system, drawn here so that the simulation needs no drawing header.

#include <string>

#include "app.h"
#include "math/colour.h"
#include "render/renderer.h"
#include "render/world_renderer.h"
#include "world/people/entity_needs_library.h"
#include "world/people/needs_system.h"
#include "world/people/prisoner.h"
#include "world/world.h"
#include "world/world_access.h"

namespace
{
// The panel stands right of him, raised by half a bar per need slot so
// that it stays centred on him.
constexpr float kPanelGap = 0.2f;
constexpr float kRisePerSlot = 0.05f;
constexpr float kBarWidth = 1.0f;
constexpr float kLabelHeight = 0.15f;
constexpr float kLabelStep = 0.18f;
constexpr float kNeedHeight = 0.1f;
constexpr float kNeedStep = 0.11f;
// Misconduct reads loud; the action at middling strength.
constexpr float kMisconductValue = 1.0f;
constexpr float kActionValue = 0.5f;

const Colour kProviderColour(255, 0, 0, 255);
constexpr float kProviderRadius = 0.5f;
constexpr int kProviderSegments = 20;
}  // namespace

void NeedsSystem::RenderDebug()
{
    Prisoner* prisoner = Owner();
    World* world = TheWorld();
    if (!g_renderer || !g_app || !prisoner || !world)
        return;
    const Vector2& pos = prisoner->m_pos;
    float x = pos.x + kPanelGap;
    float y = pos.y - static_cast<float>(m_needs.Size()) * kRisePerSlot;

    if (prisoner->IsMisbehaving())
    {
        prisoner->RenderStatBar(x, y, kBarWidth, kLabelHeight, Prisoner::GetMisconductName(prisoner->m_misbehavior),
                                kMisconductValue, true);
        y += kLabelStep;
    }

    NeedProvider* provider = world->m_entityNeedsLibrary->GetProvider(m_provider);
    if (EntityNeed* complaint = GetComplaint())
    {
        std::string label = std::string("COMPLAINT: ") + EntityNeedsLibrary::GetNeed(complaint->m_type).m_name;
        prisoner->RenderStatBar(x, y, kBarWidth, kLabelHeight, label, complaint->m_charge / MaxCharge, true);
    }
    else
    {
        std::string label =
            provider ? EntityNeedsLibrary::GetProvider(provider->m_template).m_name : GetActionName(m_action);
        prisoner->RenderStatBar(x, y, kBarWidth, kLabelHeight, label, kActionValue, true);
    }
    if (provider && g_app->m_worldRenderer.m_debug)
    {
        g_renderer->Circle(provider->m_pos.x, provider->m_pos.y, kProviderRadius, kProviderSegments, kProviderColour,
                           1.0f);
        g_renderer->Line(pos.x, pos.y, provider->m_pos.x, provider->m_pos.y, kProviderColour, 1.0f);
    }
    y += kLabelStep;

    for (const EntityNeed& need : m_needs)
    {
        prisoner->RenderStatBar(x, y, kBarWidth, kNeedHeight, EntityNeedsLibrary::GetNeed(need.m_type).m_name,
                                need.m_charge / MaxCharge, false);
        float tick = x + need.m_actionPoint / MaxCharge * kBarWidth;
        g_renderer->Line(tick, y, tick, y + kNeedHeight, White, 1.0f);
        y += kNeedStep;
    }
}
