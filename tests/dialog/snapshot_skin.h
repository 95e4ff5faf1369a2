#pragma once

#include <string>
#include <vector>

#include "dialog/dialog_component.h"
#include "dialog/dialog_renderer.h"
#include "dialog_fixture.h"

// What the skin was asked to draw, copied at the time: the component may
// move or go before the test looks.
struct DrawnPart
{
    std::string m_slot;
    std::string m_name;
    float m_x;
    float m_y;
    float m_w;
    float m_h;
    bool m_highlighted;
};

// A skin that notes the list rows, icons and captions it is asked to draw.
class SnapshotSkin : public DialogRenderer
{
public:
    void RenderSelectionListItem(DialogRenderEvent* event) override { Note("Row", event); }
    void RenderIconBoxItem(DialogRenderEvent* event) override { Note("Icon", event); }
    void RenderIconBoxCaption(DialogRenderEvent* event) override { Note("Caption", event); }

    // The parts drawn through that slot, in order.
    std::vector<DrawnPart> Drawn(const std::string& slot) const
    {
        std::vector<DrawnPart> parts;
        for (const DrawnPart& part : m_parts)
        {
            if (part.m_slot == slot)
                parts.push_back(part);
        }
        return parts;
    }

    std::vector<DrawnPart> m_parts;

private:
    void Note(const char* slot, const DialogRenderEvent* event)
    {
        const DialogComponent* component = event->m_component;
        m_parts.push_back({slot, component->m_name, event->m_x, event->m_y, component->m_w, component->m_h,
                           event->m_highlighted});
    }
};

// The dialog fixture with the snapshot skin installed.
class SnapshotSkinTest : public DialogFixture
{
protected:
    void SetUp() override
    {
        DialogFixture::SetUp();
        m_skin = new SnapshotSkin;
        m_manager.SetRenderer(m_skin);
    }

    SnapshotSkin* m_skin = nullptr;
};
