#pragma once

#include <vector>

#include "dialog/dialog_window.h"
#include "world/object_id.h"

class WorldObject;

// The paper sheet of a selected staff member, visitor, animal, vehicle or
// object: its type's name, what it holds, the object actions the interface
// allows on it and a button that makes the camera follow it. It acts only
// through the interface's actions and camera.
class BiographyWindow : public DialogWindow
{
public:
    static constexpr const char* WindowName = "Biography";
    static constexpr const char* LayoutName = "biography.txt";
    // Rows of the action list that stand for no action: the gap before the
    // door modes.
    static constexpr int SeparatorRow = 0;

    explicit BiographyWindow(const ObjectId& id);

    // The layout, the title-bar buttons, then the action list.
    void CreateComponents() override;
    // The actions offered, in display order; worked out only here.
    void BuildActionList();
    // No frame: the paper, and a grip in the corner while under the mouse.
    void Render() override;
    void RenderEvent(DialogRenderEvent* event) override;
    // Left clicks on an action row perform it; on "Show" they toggle the
    // camera's follow.
    void InputEvent(DialogInputEvent* event) override;

    const ObjectId& GetObjectId() const { return m_objectId; }
    const std::vector<int>& GetActions() const { return m_actions; }

private:
    // Null once the object has gone from the world.
    WorldObject* Subject() const;
    // The action of a list row, or -1 outside the list.
    int ActionAt(int index) const;
    void RenderTitle(float x, float y, float w, float h);
    void RenderInfo_Prisoner(float x, float y, float w, float h);
    void RenderInfo_Object(float x, float y, float w, float h);
    void RenderAction(int action, float x, float y, float w, float h);

    ObjectId m_objectId;
    std::vector<int> m_actions;
};
