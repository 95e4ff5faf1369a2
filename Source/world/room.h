#pragma once

#include <string>

#include "data_registry.h"
#include "tosser/fast_list.h"
#include "tosser/llist.h"
#include "world/material_library.h"
#include "world/object_id.h"

class Directory;

// The cells of one room type, painted by the player through the material
// library. Only the cells' room ids are saved; loading re-adds the cells.
class Room
{
public:
    Room();
    ~Room();
    Room(const Room&) = delete;
    Room& operator=(const Room&) = delete;

    // No duplicate test: a cell added twice is listed twice.
    void AddCell(int x, int y);
    // Removes every entry of the cell.
    void RemoveCell(int x, int y);
    void UpdateBounds();
    void Initialise();

    void Read(Directory* directory);
    void Write(Directory* directory);
    void Update(float dt);

    void EvaluateRequirements();
    bool Evaluate_MinimumSize(int w, int h);
    bool Evaluate_ObjectType(int type);
    bool Evaluate_Indoor();
    bool Evaluate_SolidGround();
    bool Evaluate_Secure();
    bool Evaluate_Enclosed();

    // These append to the caller's list.
    void GetBoundaryCells(LList<WorldPosition>& list);
    void GetNeighbourCells(LList<WorldPosition>& list);
    void GetEmptyCells(LList<WorldPosition>& list);

    // A cell where another item of the type can be piled; (-1, -1) when none.
    WorldPosition GetStackPosition(int objectType);
    bool PrisonerInCell();
    // The category the room's sector implies; -1 without cells or sector.
    int GetPrisonerCategory();

    DataRegistry m_registry;
    ObjectId m_id;
    int m_roomType = MaterialLibrary::ZoneNone;
    std::string m_name;
    ObjectId m_entity;  // the prisoner of a Cell or Solitary room

    // Inclusive bounds of the cells, recomputed by every change of the list.
    int m_minX = -1;
    int m_minY = -1;
    int m_maxX = -1;
    int m_maxY = -1;

    FastList<WorldPosition> m_cells;

    // Valid once EvaluateRequirements has run.
    bool m_requirementResults[ZoneTemplate::MaxRequirements] = {};
    bool m_requirementsFailed = true;
};
