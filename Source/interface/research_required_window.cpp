/*
 * Stands in for a report whose research is missing. Its canvas shows one centred line naming what
 * the player lacks, with that administrator's portrait below it. Each frame it checks whether the
 * report has unlocked and, once it has, closes the report screens. It keeps the base class's title
 * drawing and sliding.
 */
#include "interface/research_required_window.h"

#include "app.h"
#include "dialog/dialog_component.h"
#include "dialog/dialog_renderer.h"
#include "render/renderer.h"
#include "render/sprite_bank.h"
#include "text/language_table.h"
#include "world/material_library.h"
#include "world/work/research_system.h"

namespace
{

// Shares of the canvas height.
constexpr float kTextTopShare = 0.33f;
constexpr float kTextSizeShare = 0.03f;
constexpr float kPortraitShare = 0.1f;
// The administrator's portrait stands this many text sizes below the text.
constexpr float kPortraitGap = 3.0f;

// Precondition: reportId lies inside the report table; every caller checks IsValidReport first,
// because the table is indexed unchecked.
int RequiredResearch(int reportId)
{
    return ReportsWindow::s_reports[reportId].m_requiredResearch;
}

}  // namespace

void ResearchRequiredWindow::CreateComponents()
{
    CreateFromLayout(LayoutName);
}

bool ResearchRequiredWindow::Update()
{
    // Once the research arrives, the whole report screens close rather than swap to the real
    // report; the base Update still runs afterwards.
    if (IsReportUnlocked(GetReportId()))
        CloseReports();
    return ReportsWindow::Update();
}

void ResearchRequiredWindow::RenderEvent(DialogRenderEvent* event)
{
    ReportsWindow::RenderEvent(event);
    // The title component is fully handled by the base helper; only the component named "Canvas"
    // gets the requirement drawn on it.
    if (RenderScreenTitle(event))
        return;
    DialogComponent* component = event->m_component;
    if (component->m_name == "Canvas")
        RenderResearchRequirement(event->m_x, event->m_y, component->m_w, component->m_h);
}

LString ResearchRequiredWindow::GetRequirementText() const
{
    if (!IsValidReport(GetReportId()))
        return LString();
    int research = RequiredResearch(GetReportId());
    int administrator = ResearchSystem::MapResearchOntoEntityType(research);
    // A negative entity type means no administrator heads the research, so the phrase names the
    // research itself; otherwise the administrator's display name replaces the flag X.
    if (administrator < 0)
        return ReplaceFlags(LookupGlobalPhrase("research_requireunlock"), 'X',
                            ResearchSystem::GetResearch(research).m_localisedName);
    return ReplaceFlags(LookupGlobalPhrase("research_required"), 'X',
                        MaterialLibrary::GetObject(administrator).m_displayName);
}

void ResearchRequiredWindow::RenderResearchRequirement(float x, float y, float w, float h)
{
    if (!IsValidReport(GetReportId()) || !g_renderer)
        return;
    float centreX = x + 0.5f * w;
    // Example: a canvas 600 high puts the text 198 px below its top at size 18, and a 60 px
    // portrait 54 px (3 × 18) below the text's top.
    float textTop = y + kTextTopShare * h;
    float textSize = kTextSizeShare * h;
    g_renderer->TextCentre(centreX, textTop, Black, textSize, GetRequirementText());

    int administrator = ResearchSystem::MapResearchOntoEntityType(RequiredResearch(GetReportId()));
    if (administrator < 0 || !g_app)
        return;
    const SpriteBank& sprites = g_app->m_worldRenderer.GetObjectSprites();
    Image* atlas = sprites.GetImage();
    float u, v, uw, vh;
    // Without the atlas or the sprite's texture coordinates, only the text is drawn.
    if (!atlas || !sprites.GetTexCoords(sprites.GetSprite(MaterialLibrary::GetObject(administrator).m_sprite), u, v,
                                        uw, vh))
        return;
    float side = kPortraitShare * h;
    g_renderer->Blit(atlas, centreX - side / 2.0f, textTop + kPortraitGap * textSize, side, side, White, 0.0f, u, v,
                     uw, vh, true, true);
}
