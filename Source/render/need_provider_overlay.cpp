// The "NeedProviders" view: declared by the needs library, drawn here so that
// the simulation needs no drawing header.

#include <map>
#include <string>

#include "app.h"
#include "math/colour.h"
#include "render/renderer.h"
#include "text/lstring.h"
#include "world/people/entity_needs_library.h"
#include "world/people/prisoner.h"
#include "world/world.h"
#include "world/world_access.h"

namespace
{
// A bar centred across where the user stands.
constexpr float kBarWidth = 0.8f;
constexpr float kBarHeight = 0.15f;
constexpr float kTextSize = 0.15f;
constexpr int kFreeAlpha = 220;
// A held provider fades, so the free ones stand out.
constexpr int kCapturedAlpha = 50;
const Colour kValidColour(50, 50, 255, 0);
const Colour kInvalidColour(255, 0, 0, 0);
const Colour kOutlineColour(250, 250, 255, 255);
constexpr float kOutlineWidth = 1.0f;

// The screen list, in pixels.
constexpr float kListLeft = 50.0f;
constexpr float kListTop = 50.0f;
constexpr float kRowWidth = 200.0f;
constexpr float kRowHeight = 20.0f;
const Colour kRowColour(0, 0, 0, 200);

// The prisoner the interface has alone in its selection, if any: the view
// then keeps to what he may use.
Prisoner* SelectedPrisoner(World& world)
{
    WorldObject* selected = world.GetObject(g_app->m_interface.GetSingleSelection());
    if (!selected || selected->m_type != WorldObject::TypeEntityPrisoner)
        return nullptr;
    return static_cast<Prisoner*>(selected);
}

void ListRow(float y, const LString& text)
{
    g_renderer->RectFill(kListLeft, y, kRowWidth, kRowHeight, kRowColour);
    g_renderer->Text(kListLeft, y, White, kRowHeight, text);
}
}  // namespace

void EntityNeedsLibrary::RenderDebug()
{
    World* world = TheWorld();
    if (!g_renderer || !g_app || !world)
        return;
    Prisoner* prisoner = SelectedPrisoner(*world);
    for (int slot = 0; slot < m_providers.Size(); ++slot)
    {
        NeedProvider* provider = GetProviderInSlot(slot);
        if (!provider || (prisoner && !prisoner->m_needs.IsValidProvider(provider)))
            continue;
        const NeedProviderTemplate& providerTemplate = s_needProviders[provider->m_template];
        int alpha = provider->m_capturedBy.IsValid() ? kCapturedAlpha : kFreeAlpha;
        Colour colour = kValidColour;
        if (!IsValidProvider(providerTemplate, provider->m_object))
        {
            colour = kInvalidColour;
            alpha /= 2;
        }
        colour.m_a = static_cast<unsigned char>(alpha);
        float x = provider->m_pos.x - kBarWidth / 2.0f;
        float y = provider->m_pos.y - kBarHeight / 2.0f;
        g_renderer->RectFill(x, y, kBarWidth, kBarHeight, colour);
        g_renderer->Rect(x, y, kBarWidth, kBarHeight, kOutlineColour, kOutlineWidth);
        // Full height even where the label outgrows its bar, so every label reads alike.
        g_renderer->TextCentre(provider->m_pos.x, provider->m_pos.y - kTextSize / 2.0f, White, kTextSize,
                               ToLString("%d.%s", provider->m_id.m_uniqueId, providerTemplate.m_name));
    }
}

void EntityNeedsLibrary::Render2DDebug() const
{
    if (!g_renderer)
        return;
    std::map<std::string, int> counts;
    for (int slot = 0; slot < m_providers.Size(); ++slot)
    {
        if (const NeedProvider* provider = GetProviderInSlot(slot))
            ++counts[s_needProviders[provider->m_template].m_name];
    }
    float y = kListTop;
    for (const auto& [name, count] : counts)
    {
        ListRow(y, ToLString("%d  %s", count, name.c_str()));
        y += kRowHeight;
    }
    ListRow(y, ToLString("Total Need providers : %d", NumProviders()));
}
