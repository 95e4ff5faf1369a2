/*
 * Advances the wash of the stack in slot 0 while the machine is on, and shows the load again when
 * it is taken out.
 */
#include "world/facilities/laundry_machine.h"

#include "sound/sound_system.h"
#include "world/stack.h"
#include "world/world.h"
#include "world/world_access.h"

void LaundryMachine::Update(float dt)
{
    Electrical::Update(dt);
    auto* load = m_on ? dynamic_cast<Stack*>(TheWorld()->GetObject(m_slots[0])) : nullptr;
    if (!load)
    {
        StopWashSound();
        return;
    }
    // The hidden flag marks a load already shut in, so the door closes once per load.
    if (!load->m_hidden)
    {
        load->m_hidden = true;
        if (g_soundSystem)
            g_soundSystem->TriggerEvent(GetSoundObjectId(), "DoorClose");
    }
    if (load->m_contents != TypeDirtyPrisonerUniform)
    {
        StopWashSound();
        return;
    }
    m_washTimer += dt;
    // The whole stack turns crumpled at once after ten seconds per uniform, so five uniforms take
    // 50 seconds. Switching off leaves the timer untouched, so the wash resumes where it stopped.
    if (m_washTimer >= static_cast<float>(load->m_quantity) * WashTimePerUniform)
    {
        load->m_contents = TypeCrumpledPrisonerUniform;
        load->m_redraw = true;
        m_washTimer = 0.0f;
    }
    if (m_washSound == -1 && g_soundSystem)
        m_washSound = g_soundSystem->TriggerEvent(GetSoundObjectId(), "Wash");
}

void LaundryMachine::NotifyObjectUnloaded(const ObjectId& id)
{
    WorldObject::NotifyObjectUnloaded(id);
    // A new load starts its wash from the beginning.
    m_washTimer = 0.0f;
    WorldObject* load = TheWorld() ? TheWorld()->GetObject(id) : nullptr;
    if (!load)
        return;
    load->m_hidden = false;
    if (g_soundSystem)
        g_soundSystem->TriggerEvent(GetSoundObjectId(), "DoorOpen");
}

void LaundryMachine::StopWashSound()
{
    if (m_washSound != -1 && g_soundSystem)
        g_soundSystem->StopAllSounds(m_washSound, false);
    m_washSound = -1;
}
