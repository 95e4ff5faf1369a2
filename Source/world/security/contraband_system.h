#pragma once

class Directory;
class Prisoner;

// Contraband items and where they are hidden.
class ContrabandSystem
{
public:
    ContrabandSystem() = default;
    ~ContrabandSystem() = default;
    ContrabandSystem(const ContrabandSystem&) = delete;
    ContrabandSystem& operator=(const ContrabandSystem&) = delete;

    void Initialise();
    void Update(float elapsed);
    void Write(Directory* directory);
    // Null when the section is absent: the state stays as it is.
    void Read(Directory* directory);

    // Resolves the prisoner's hidden items when he is given another cell.
    void HandlePrisonerTransfer(Prisoner* prisoner);
    // Whether objects of the type can hide contraband.
    static bool IsValidHidingPlace(int objectType);
    // The prisoner hides an item of the equipment type on himself; items
    // are not tracked yet, so it is gone.
    void GivePrisonerContraband(Prisoner* /*prisoner*/, int /*equipment*/) {}
    // The equipment type of an item of those categories he holds, or -1.
    // No items are tracked yet, so he holds none.
    int EquipContraband(const Prisoner* /*prisoner*/, int /*categories*/) const { return -1; }
    // No searches are made yet.
    bool ShakedownUnderway() const { return false; }
};
