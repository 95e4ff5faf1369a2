/*
 * Fills and draws the three unlock pages. The constructor picks the rows by screen id and then
 * appends the shared locked rows. CreateComponents picks the layout and title key by the same id
 * and removes Play. On the qualifications page, once a row is selected, RenderEvent draws the
 * certificate over the right-hand page.
 */
#include "interface/codex/codex_unlocks_window.h"

#include "campaign.h"
#include "dialog/dialog_component.h"
#include "dialog/dialog_renderer.h"
#include "math/random.h"
#include "render/renderer.h"
#include "resource/resource.h"
#include "text/language_table.h"
#include "unlock_system.h"
#include "world/material_library.h"

namespace
{

constexpr const char* kQualificationLayout = "codex-qualification.txt";
// The contacts and materials pages borrow the campaign page's, without "Play".
constexpr const char* kCampaignLayout = "codex-campaign.txt";
constexpr const char* kCertificate = "qualification.bmp";
constexpr const char* kAdviserPrefix = "adviser_name_";
constexpr float kLockedObjectShare = 0.3f;
// A template's construction time when the object is never built.
constexpr float kNeverBuilt = -1.0f;

}  // namespace

CodexUnlocksWindow::CodexUnlocksWindow(int screen)
{
    m_screenId = screen;
    if (screen == CodexScreenQualifications)
        AddQualifications();
    else if (screen == CodexScreenContacts)
        AddContacts();
    else if (screen == CodexScreenMaterials)
        AddMaterials();
    AddLockedRows();
}

void CodexUnlocksWindow::AddQualifications()
{
    for (int i = 0; i < UnlockSystem::NumSpecials; ++i)
        m_entries.PutDataAtEnd(
            new CodexEntry(UnlockSystem::GetSpecialUnlockName(i), UnlockSystem::GetSpecialUnlockNameTranslated(i)));
}

void CodexUnlocksWindow::AddContacts()
{
    // Row 0 is nobody.
    for (int i = 1; i < Campaign::NumAdvisers; ++i)
    {
        const Adviser adviser = Campaign::GetAdviser(i);
        AddEntry(adviser.m_id, kAdviserPrefix + adviser.m_id)->m_image = adviser.m_portrait;
    }
}

void CodexUnlocksWindow::AddMaterials()
{
    for (int i = 0; i < MaterialLibrary::NumObjectTypes; ++i)
    {
        // The negated test also skips a NaN time; only objects whose construction time is above -1
        // get a row.
        if (!(MaterialLibrary::GetObject(i).m_constructionTime > kNeverBuilt))
            continue;
        AddNamedRow(UnlockSystem::GetUnlockName(UnlockSystem::TypeObject, i), "Object");
        // The row just added is the last one. Each object row is locked with chance 0.3 from the
        // shared random source, so lock states change between visits.
        m_entries[m_entries.Size() - 1]->m_locked = g_random.frand(1.0f) < kLockedObjectShare;
    }
    for (int i = 0; i < MaterialLibrary::NumMaterials; ++i)
        AddNamedRow(UnlockSystem::GetUnlockName(UnlockSystem::TypeMaterial, i), "Material");
    for (int i = 0; i < MaterialLibrary::NumZones; ++i)
        AddNamedRow(UnlockSystem::GetUnlockName(UnlockSystem::TypeRoom, i), "Room");
}

void CodexUnlocksWindow::AddNamedRow(const std::string& name, const char* category)
{
    // The raw name becomes the title without any phrase lookup, and the category is shown the same
    // way.
    auto* entry = new CodexEntry(name, MakeLString(name));
    entry->m_detail = MakeLString(category);
    m_entries.PutDataAtEnd(entry);
}

void CodexUnlocksWindow::CreateComponents()
{
    switch (m_screenId)
    {
        case CodexScreenQualifications:
            BuildPage(kQualificationLayout, "codex_qualifications");
            break;
        case CodexScreenContacts:
            BuildPage(kCampaignLayout, "codex_contacts");
            break;
        // Any other id, in practice the materials page, gets the materials title.
        default:
            BuildPage(kCampaignLayout, "codex_materials");
            break;
    }
    // Play is removed on all three pages.
    RemoveComponent("Play");
}

void CodexUnlocksWindow::RenderEvent(DialogRenderEvent* event)
{
    CodexWindow::RenderEvent(event);
    const DialogComponent* component = event->m_component;
    // The certificate needs a valid selection, so the right page stays plain until a row is
    // chosen. It is drawn only on the custom-type RightPage component.
    if (m_screenId != CodexScreenQualifications || !m_entries.ValidIndex(m_selected) || !component ||
        component->m_type != DialogComponent::TypeCustom || component->m_name != "RightPage" || !g_renderer ||
        !g_resource)
        return;
    if (Image* certificate = g_resource->GetImage(kCertificate))
        g_renderer->Blit(certificate, event->m_x, event->m_y, component->m_w, component->m_h, White);
}
