#pragma once

#include <string>

#include "text/lstring.h"
#include "world/build_modes.h"

class Directory;

struct ResearchItem
{
    // Also its save and layout key.
    const char* m_name;
    LString m_localisedName;
    // 1: lets a type of staff be hired; 2: opens a function; 0 for "None".
    int m_kind;
    int m_prerequisite;
    int m_department;
    // The object type that stands for the item on the board.
    int m_shownType;
    // Booked when research begins; negative.
    int m_cost;
    // Update seconds of an administrator at work in his office.
    int m_duration;
    int m_x = 0;
    int m_y = 0;
    bool m_desired = false;
    // 0 not begun, 1 researched.
    float m_progress = 0.0f;
};

// The bureaucracy: a fixed tree of items the player pays for and the
// administrators work through; they gate what may be built and hired.
class ResearchSystem
{
public:
    ResearchSystem() = default;
    ~ResearchSystem() = default;
    ResearchSystem(const ResearchSystem&) = delete;
    ResearchSystem& operator=(const ResearchSystem&) = delete;

    enum
    {
        ItemNone,
        ItemWarden,
        ItemMaintainance,
        ItemSecurity,
        ItemLegal,
        ItemMentalHealth,
        ItemFinance,
        ItemCctv,
        ItemHealth,
        ItemCleaning,
        ItemGroundsKeeping,
        ItemClone,
        ItemDeployment,
        ItemPatrols,
        ItemPrisonLabour,
        ItemLandExpansion,
        ItemContraband,
        ItemPolicy,
        NumItems
    };

    using enum BuildModes::Mode;
    using enum BuildModes::Overlay;
    using enum BuildModes::DeploymentTool;

    // The enumeration of research names in templates and saves.
    static const char* const s_researchNames[];
    static ResearchItem s_researchItems[NumItems];
    static constexpr const char* LayoutFile = "data/research-layout.txt";

    void Initialise();
    void Update(float /*elapsed*/) {}
    void Write(Directory* directory);
    // Null when the section is absent: nothing changes.
    void Read(Directory* directory);
    static void ReadLayout();
    // Replaces the layout file in the working folder; false when it could not be written.
    static bool WriteLayout();

    static int GetResearchId(const std::string& name);
    // Item 0 for an index out of range.
    static const ResearchItem& GetResearch(int item);
    void BeginResearch(int item);
    void Research(int item, float amount);
    bool ValidResearchAssignment(int item) const;
    // The first valid item of the administrator's department, or -1.
    int GetResearchAssignment(int entityType) const;
    bool IsPossible(int item, bool mustBeComplete) const;
    bool IsResearched(int item) const { return IsPossible(item, true); }
    // Researched and, for a department item, its head on site.
    bool IsResearchedAndActivated(int item) const;
    int GetResearchRequirement(int mode, int entry) const;
    bool IsMaterialPossible(int mode, int entry) const;

    static int MapEntityOntoResearchType(int entityType);
    static int MapResearchOntoEntityType(int item);
    static bool IsAdministratorUnique(int entityType);

private:
    static bool ValidItem(int item) { return item >= 0 && item < NumItems; }
};
