#pragma once

#include <string>

#include "text/lstring.h"
#include "tosser/llist.h"

class Objective;

// The prison's objectives in one ordered list: a child stands after its
// parent and the parent's earlier children, the order the objectives panel
// shows. Each world tick evaluates them all, clears finished ones outside a
// campaign and keeps the built-in daily objectives up to date. Objectives
// are not saved: a loaded prison starts from what Initialise builds.
class ObjectiveSystem
{
public:
    // Build toolbar modes and top-level items, numbered as the toolbar
    // numbers them.
    enum ToolbarMode
    {
        ToolbarTopLevel = 0,
        ToolbarFoundations = 1,
        ToolbarMaterials = 2,
        ToolbarRooms = 4,
        ToolbarObjects = 5,
        ToolbarUtilities = 7
    };

    ObjectiveSystem() = default;
    ~ObjectiveSystem();
    ObjectiveSystem(const ObjectiveSystem&) = delete;
    ObjectiveSystem& operator=(const ObjectiveSystem&) = delete;

    // Registers the built-in objectives.
    void Initialise();
    // Evaluates every objective, clears the completed ones outside a
    // campaign, then keeps the daily ones.
    void Update(float elapsed);

    // The first objective of that exact name, or of that requirement kind;
    // null when none.
    Objective* GetObjective(const std::string& name) const;
    Objective* GetObjective(int kind) const;
    bool HasChildren(const std::string& name) const;
    // True when something matches and every match is completed; with
    // includeChildren the children of that name match too.
    bool ObjectiveCompleted(const std::string& name, bool includeChildren) const;
    // Whether a pending objective needs that build toolbar entry.
    bool IsUsedForObjective(int toolbarMode, int item) const;

    // Takes ownership. A child goes after its parent's block; an advance is
    // counted as paid, and with payAdvance is paid to the prison.
    void RegisterObjective(Objective* objective, bool payAdvance);
    // Removes and deletes every objective of that name; children stay.
    void DeleteObjective(const std::string& name);
    // Removes completed objectives that no one names as parent, unless
    // their own parent is still pending.
    void ClearCompletedObjectives();
    // The player picked the objective in the panel.
    void SelectObjective(const std::string& name);
    void UpdateDailys();
    // "To do n/m", counting only objectives that are not hidden.
    LString GetTodoString() const;

    // The pending objectives' areas drawn over the map, in world units.
    void RenderDebug();
    void RenderObjective(Objective* objective);

    const LList<Objective*>& Objectives() const { return m_objectives; }

private:
    // Where a child of that parent goes: after the parent's block; -1 when
    // no member of the block is in the list.
    int ChildInsertIndex(const std::string& parent) const;
    void RegisterBuiltIn(const char* name, int kind);
    bool HasPendingParent(const Objective& objective) const;

    LList<Objective*> m_objectives;
};
