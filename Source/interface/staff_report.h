#pragma once

#include "interface/reports_window.h"

class ObjectId;
class WorldObject;

// The Staff and Prisoners reports: a picture roll of the employees grouped
// by trade, with a button to fire the one under the mouse, or of the
// prisoners grouped by security category, with buttons that open and close
// the intake of each category. The window's report id picks which. Resting
// the mouse on a person hovers him and brings the camera to him.
class StaffWindow : public ReportsWindow
{
public:
    static constexpr const char* LayoutName = "report-staff.txt";
    // The height of a group's header and of the intake buttons, in pixels.
    static constexpr int HeaderHeight = 25;

    enum Group
    {
        GroupBuilders,
        GroupStaff,
        GroupGuards,
        GroupAdministrators,
        GroupPrisoners,
    };

    void CreateComponents() override;
    void RenderEvent(DialogRenderEvent* event) override;

    void RenderStaff(DialogRenderEvent* event);
    void RenderPrisoners(DialogRenderEvent* event);
    // Draws one group from y down and moves y past it. A prisoners' group
    // lists the category given; other groups ignore it.
    void RenderStaffType(int group, int x, int& y, int width, int category);
    void RenderFireButton(const ObjectId& id, int x, int y, int w, int h);
    void RenderIntakeButton(int x, int y, int w, int h, bool& flag);

    // Whether the group lists the object (a prisoners' group only those of
    // the category), and where in the group's order of types it comes.
    static bool IsListed(const WorldObject& object, int group, int category, int typeRank);
    static int NumTypeRanks(int group);

private:
    // The mouse may act on the roll: this screen is the window under it and
    // the mouse lies on the canvas being drawn.
    bool MouseActsOn(DialogRenderEvent* event) const;
    void RenderPerson(WorldObject& person, int x, int y, int size);

    bool m_mouseOnCanvas = false;
};
