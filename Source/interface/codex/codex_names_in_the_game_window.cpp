/*
 * Lists the world's named characters on a codex page. A capitalised substring search filters them,
 * and the page shows the chosen character's picture, date of birth and story, with a button that
 * asks the intake system to bring them in. BuildFilteredList rebuilds m_entries whenever the
 * search changes. Each entry stores the character's index in the generator's list, not a pointer,
 * so GetNITG re-reads and bounds-checks the list on every use. A row click goes through
 * ShowCharacterOf, which sets m_currentEntry and refreshes the date of birth and the transfer
 * button. RenderEvent draws face sprites on rows and a polaroid for characters without a photo
 * file.
 */
#include "interface/codex/codex_names_in_the_game_window.h"

#include <cstdio>

#include "app.h"
#include "dialog/components/clip_scope.h"
#include "dialog/components/input_field.h"
#include "dialog/components/selection_list.h"
#include "dialog/dialog_input_event.h"
#include "dialog/dialog_renderer.h"
#include "render/renderer.h"
#include "render/world_renderer.h"
#include "text/language_table.h"
#include "world/people/biography_generator.h"
#include "world/people/intake_system.h"
#include "world/people/prisoner.h"
#include "world/world.h"

namespace
{

constexpr const char* kTitleKey = "codex_nitgs";
constexpr const char* kNoPhoto = "data/campaign/deathrow/genpop.png";
// The face within a character's photo.
constexpr float kPhotoRect[4] = {0.11666667f, 0.02222222f, 0.7677778f, 0.9588889f};
// Prisoner body sprites follow the objects bank's first body.
constexpr int kFirstBodySprite = 266;
constexpr float kMugshotZoom = 1.2f;
const Colour kClearInk(255, 255, 255, 255);
constexpr float kClearTextPerHeight = 0.6f;

World* TheWorld()
{
    // Null while no app exists, which is why every helper below accepts a missing world.
    return g_app ? g_app->m_world : nullptr;
}

// Nobody is listed without a world: the characters belong to its generator.
FastList<NameInTheGame>* Characters()
{
    World* world = TheWorld();
    // Needs both the world and its biography generator; the pointer is into the generator's own
    // list and is only indexed, never kept.
    return world && world->m_biographyGenerator ? &world->m_biographyGenerator->m_namesInTheGame : nullptr;
}

IntakeSystem* Intake()
{
    World* world = TheWorld();
    return world ? world->m_intakeSystem.get() : nullptr;
}

// In place, a to z only: other bytes may be parts of a UTF-8 character.
void UpperCase(std::string& text)
{
    for (char& c : text)
    {
        // Only ASCII letters change, so "ann-marie" becomes "ANN-MARIE" and multi-byte characters
        // pass through untouched.
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
}

}  // namespace

CodexNamesInTheGameWindow::CodexNamesInTheGameWindow()
{
    // The list is built here, before any components exist; with an empty search every character is
    // listed.
    m_listStyle = ListStyleBullet;
    BuildFilteredList();
}

bool CodexNamesInTheGameWindow::MatchesFilter(const std::string& name, const std::string& filter)
{
    // An empty filter matches every name.
    if (filter.empty())
        return true;
    std::string capitals = name;
    UpperCase(capitals);
    // The filter must already be in capitals: BuildFilteredList capitalises m_searchText first, so
    // typing "smi" matches "John Smith" because "JOHN SMITH" contains "SMI".
    return capitals.find(filter) != std::string::npos;
}

void CodexNamesInTheGameWindow::BuildFilteredList()
{
    m_entries.EmptyAndDelete();
    // The entries are gone, and with them what pointed at them.
    m_currentEntry = nullptr;
    m_selected = -1;
    // Capitalises the bound search string in place, so the text field's contents change too;
    // UpdateSearchFilter refreshes the field for that reason.
    UpperCase(m_searchText);
    FastList<NameInTheGame>* characters = Characters();
    // A null list leaves m_entries empty rather than failing.
    for (int i = 0; characters && i < characters->Size(); ++i)
    {
        const NameInTheGame& character = (*characters)[i];
        if (!MatchesFilter(character.m_combinedName, m_searchText))
            continue;
        const LString name = MakeLString(character.m_combinedName);
        // i is the index in the unfiltered list, so with a filter the first entry may refer to
        // character 7.
        auto* entry = new NITGCodexEntry(character.m_combinedName, name, i);
        const bool photo = !character.m_mugshotPath.empty();
        // Characters with a photo use it, mipmapped and cropped to kPhotoRect; the others get the
        // uncropped fallback image and the "Image" component draws a polaroid instead.
        entry->m_image = photo ? character.m_mugshotPath : kNoPhoto;
        entry->m_description = MakeLString(character.m_bio);
        entry->m_mipmap = photo;
        if (photo)
            std::copy(std::begin(kPhotoRect), std::end(kPhotoRect), entry->m_imageRect);
        m_entries.PutDataAtEnd(entry);
    }
    m_description.Clear();
}

void CodexNamesInTheGameWindow::CreateComponents()
{
    BuildPage(LayoutName, kTitleKey);
    if (auto* search = dynamic_cast<InputField*>(GetComponent("Search")))
    {
        search->RegisterString(&m_searchText, MaxSearchLength);
        search->m_align = InputField::AlignLeft;
    }
    if (DialogComponent* transfer = GetComponent("Transfer"))
    {
        transfer->SetCaption(LookupGlobalPhrase("codex_transfer"));
        // Stays disabled until a character is shown; only UpdateTransferButton enables it.
        transfer->m_enabled = false;
    }
    // The page draws a cross over it; a caption would show its phrase key.
    if (DialogComponent* clear = GetComponent("Clear"))
        clear->SetCaption(LString());
}

NITGCodexEntry* CodexNamesInTheGameWindow::FindCurrentNITGEntry(const DialogComponent* row) const
{
    int index = -1;
    // The row index EntryOfRow reports is not needed here; the result is null for components that
    // are not rows.
    return const_cast<NITGCodexEntry*>(static_cast<const NITGCodexEntry*>(EntryOfRow(row, index)));
}

NITGCodexEntry* CodexNamesInTheGameWindow::SelectedNITGEntry() const
{
    // m_selected is -1 after every rebuild, so this is null until a selection is made.
    return m_entries.ValidIndex(m_selected) ? static_cast<NITGCodexEntry*>(m_entries[m_selected]) : nullptr;
}

NameInTheGame* CodexNamesInTheGameWindow::GetNITG(const NITGCodexEntry* entry)
{
    FastList<NameInTheGame>* characters = Characters();
    // The stored index is checked against the list as it is now, so an out-of-range index yields
    // null instead of a read past the end.
    if (!entry || !characters || !characters->ValidIndex(entry->m_nitgIndex))
        return nullptr;
    return &(*characters)[entry->m_nitgIndex];
}

NITGCodexEntry* CodexNamesInTheGameWindow::WithFace(NITGCodexEntry* entry)
{
    const NameInTheGame* character = GetNITG(entry);
    // A negative head sprite means no face, and then no mugshot is drawn.
    return character && character->m_headSprite >= 0 ? entry : nullptr;
}

void CodexNamesInTheGameWindow::UpdateDoB(const NameInTheGame* character)
{
    DialogComponent* dob = GetComponent("DoB");
    // Without a character the caption keeps its previous text.
    if (character && dob)
        dob->SetCaption(MakeLString(character->m_dateOfBirth));
}

void CodexNamesInTheGameWindow::UpdateTransferButton(NameInTheGame* character)
{
    DialogComponent* transfer = GetComponent("Transfer");
    if (!character || !transfer || transfer->m_type != DialogComponent::TypeButton)
        return;
    IntakeSystem* intake = Intake();
    World* world = TheWorld();
    const char* caption = "codex_transfer";
    // Queued wins over already used: a character both queued and used shows "codex_transferring".
    // Only the plain transfer caption leaves the button enabled.
    if (intake && intake->IsNITGTransferring(character))
        caption = "codex_transferring";
    else if (world && world->m_biographyGenerator->IsNITGUsed(character->m_id))
        caption = "codex_in_prison";
    transfer->SetCaption(LookupGlobalPhrase(caption));
    // Compares by content through std::string, not by pointer.
    transfer->m_enabled = caption == std::string("codex_transfer");
}

void CodexNamesInTheGameWindow::ShowCharacterOf(NITGCodexEntry* entry)
{
    // m_currentEntry becomes null for a faceless character, yet the date of birth and button still
    // update from the same entry.
    m_currentEntry = WithFace(entry);
    NameInTheGame* character = GetNITG(entry);
    UpdateDoB(character);
    UpdateTransferButton(character);
}

void CodexNamesInTheGameWindow::UpdateSearchFilter()
{
    // Typing "a" gives "a" against an applied "" and triggers a rebuild, which capitalises it, so
    // m_appliedFilter becomes "A". Later key-downs that leave the text alone then return here.
    if (m_searchText == m_appliedFilter)
        return;
    BuildFilteredList();
    if (auto* list = dynamic_cast<SelectionList*>(GetComponent("List")))
    {
        // The list component is recreated so its item count matches the filtered entries.
        list->RemoveSelectionList();
        list->m_numItems = m_entries.Size();
        list->CreateSelectionList();
        if (m_entries.Size() > 0)
        {
            // The first match becomes the selection; with no matches m_selected stays -1 from the
            // rebuild.
            m_selected = 0;
            auto* first = static_cast<NITGCodexEntry*>(m_entries[0]);
            LoadThumbnail(first->m_image, first->m_mipmap);
            ShowCharacterOf(first);
        }
    }
    // Stored after the rebuild, so it holds the capitalised text that the comparison above will
    // see next time.
    m_appliedFilter = m_searchText;
    // The field shows the search as the list took it, in capitals.
    if (auto* search = dynamic_cast<InputField*>(GetComponent("Search")))
        search->Refresh();
}

void CodexNamesInTheGameWindow::InputEvent(DialogInputEvent* event)
{
    CodexWindow::InputEvent(event);
    if (event->LeftClick() && event->m_component)
    {
        const std::string& name = event->m_component->m_name;
        // Rows are tested before names, so a click on a row never reaches the Transfer or Clear
        // branches.
        if (NITGCodexEntry* entry = FindCurrentNITGEntry(event->m_component))
        {
            ShowCharacterOf(entry);
        }
        else if (name == "Transfer")
        {
            // Uses the selected entry rather than m_currentEntry, so characters without a face
            // sprite can still be transferred.
            NameInTheGame* character = GetNITG(SelectedNITGEntry());
            IntakeSystem* intake = Intake();
            if (character && intake)
            {
                intake->RequestNITGPrisonerTransfer(character);
                // Re-reads the intake state, so the caption switches to queued straight after the
                // request.
                UpdateTransferButton(character);
            }
        }
        else if (name == "Clear")
        {
            m_searchText.clear();
            // Lists every character again unless the search was already empty.
            UpdateSearchFilter();
        }
        // Any left click on a component ends here, so it never triggers the key-down filter
        // update.
        return;
    }
    // Only key-downs while an input field has focus re-run the filter.
    if (event->m_type == DialogInputEvent::TypeKeyDown && dynamic_cast<InputField*>(GetComponent(m_focusComponentId)))
        UpdateSearchFilter();
}

void CodexNamesInTheGameWindow::RenderEvent(DialogRenderEvent* event)
{
    CodexWindow::RenderEvent(event);
    DialogComponent* component = event->m_component;
    if (!component || !g_renderer)
        return;
    const float x = event->m_x;
    const float y = event->m_y;
    const float w = component->m_w;
    const float h = component->m_h;
    if (const NITGCodexEntry* row = FindCurrentNITGEntry(component))
    {
        const NameInTheGame* character = GetNITG(row);
        if (character && character->m_headSprite >= 0)
            RenderFaceSprite(*character, x + w - h, y, h, h);
        return;
    }
    const std::string& name = component->m_name;
    if (name == "DoB" && SelectedNITGEntry())
    {
        // The date of birth is boxed only once something is selected.
        RenderTitleBox(component->m_caption, x, y, w, h);
    }
    else if (name == "Clear")
    {
        // Text 0.6 h tall, raised 0.3 h from the middle: for h 30 it is 18 high with its top at y
        // + 6, centred in the button.
        g_renderer->TextCentre(x + 0.5f * w, y + 0.5f * h - 0.3f * h, kClearInk, kClearTextPerHeight * h, U"X");
    }
    else if (name == "Image" && m_currentEntry && g_app)
    {
        const NameInTheGame* character = GetNITG(m_currentEntry);
        // A character with a photo file is left to the base page's image drawing; only photoless
        // characters get the polaroid.
        if (!character || !character->m_mugshotPath.empty())
            return;
        // Drawn in the normal category's uniform, captioned with the last name and "#" plus the
        // id.
        g_app->m_worldRenderer.RenderPrisonerPolaroid(
            character->m_bodyType + kFirstBodySprite, character->m_bodyScale, character->m_headSprite, White,
            character->m_skinColour, Prisoner::GetUniformColour(Prisoner::CategoryNormal),
            MakeLString(character->m_lastName), ToLString("#%d", character->m_id), x, y, w, h, kMugshotZoom);
    }
}

void CodexNamesInTheGameWindow::RenderFaceSprite(const NameInTheGame& character, float x, float y, float w, float h)
{
    if (!g_app)
        return;
    const SpriteBank& sprites = g_app->m_worldRenderer.GetObjectSprites();
    float u = 0.0f;
    float v = 0.0f;
    float uw = 0.0f;
    float vh = 0.0f;
    // Nothing is drawn if the bank has no image or the sprite has no texture coordinates.
    if (!sprites.GetImage() || !sprites.GetTexCoords(sprites.GetSprite(character.m_headSprite), u, v, uw, vh))
        return;
    // ClipScope confines drawing to the rectangle for as long as it lives.
    ClipScope clip(x, y, w, h);
    // Starting at v + vh with height -vh flips the texture vertically; the width passed is h, so
    // the face is square.
    g_renderer->Blit(sprites.GetImage(), x, y, h, h, White, 0.0f, u, v + vh, uw, -vh, true, false);
}
