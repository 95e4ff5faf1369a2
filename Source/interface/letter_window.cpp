/*
 * Draws the letter picture as the whole window and acts on its two buttons. "DeleteLetter" removes
 * the world's ObjectiveName objective and then closes the window; "CloseLetter" only closes it.
 */
#include "interface/letter_window.h"

#include "dialog/dialog_component.h"
#include "dialog/dialog_input_event.h"
#include "render/renderer.h"
#include "resource/resource.h"
#include "world/objective_system.h"
#include "world/world.h"
#include "world/world_access.h"

namespace
{

constexpr const char* kLetterImage = "letter.png";
constexpr int kLeftButton = 0;

// The buttons act at once, on the press, without waiting for a full
// click; other buttons and the wheel leave them alone.
bool IsLeftPressOrClick(const DialogInputEvent& event)
{
    // Key 0 is the left button. Both the press and the click that follows it pass this test.
    return event.m_key == kLeftButton &&
           (event.m_type == DialogInputEvent::TypeMouseDown || event.m_type == DialogInputEvent::TypeMouseClick);
}

}  // namespace

void LetterWindow::CreateComponents()
{
    CreateFromBlueprint(LayoutName);
    DialogWindow::CreateComponents();
}

void LetterWindow::Render()
{
    // With no image or no renderer, nothing is drawn.
    Image* letter = g_resource ? g_resource->GetImage(kLetterImage) : nullptr;
    if (letter && g_renderer)
        g_renderer->Blit(letter, m_x, m_y, m_w, m_h, White, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, true, false);
}

void LetterWindow::InputEvent(DialogInputEvent* event)
{
    DialogWindow::InputEvent(event);
    const DialogComponent* component = GetComponent(event->m_componentId);
    // HasShutdown keeps an event that arrives after Close, such as the click after the press, from
    // acting again.
    if (!component || HasShutdown() || !IsLeftPressOrClick(*event))
        return;
    if (component->m_name == "DeleteLetter")
    {
        // Without a world, the objective stays, but the window still closes.
        if (World* world = TheWorld())
            world->m_objectiveSystem->DeleteObjective(ObjectiveName);
        Close();
    }
    else if (component->m_name == "CloseLetter")
        Close();
}
