/*
 * Keeps the call-out squads in a slot table of owned Squad pointers, where each squad's id carries
 * its slot as its index. NewSquad and AddSquadMember build squads. Update prunes members whose
 * objects are gone or dead, then deletes squads that end empty or dismissed. The lookups scan the
 * slots in order. Write stores each filled slot under its element name with its id, call-out name
 * and members, and Read rebuilds the table from that data.
 */
#include "world/security/squad_system.h"

#include <string>

#include "debug/debug_utils.h"
#include "tosser/directory.h"
#include "world/material_library.h"
#include "world/people/entity.h"
#include "world/saved_size.h"
#include "world/world.h"
#include "world/world_access.h"
#include "world/world_object.h"

namespace
{
constexpr char kListName[] = "Squads";
constexpr char kMemberName[] = "Member";

// Each id is stored as two ints: its index under name.i and its serial under name.u. ReadId reads
// back exactly this pair.
void WriteId(Directory* directory, const std::string& name, const ObjectId& id)
{
    directory->CreateData(name + ".i", id.m_index);
    directory->CreateData(name + ".u", id.m_uniqueId);
}

ObjectId ReadId(const Directory* directory, const std::string& name)
{
    return ObjectId(directory->GetDataInt(name + ".i"), directory->GetDataInt(name + ".u"));
}
}  // namespace

SquadSystem::~SquadSystem()
{
    m_squads.EmptyAndDelete();
}

bool SquadSystem::IsMemberPresent(const ObjectId& member)
{
    const WorldObject* object = TheWorld()->GetObject(member);
    if (!object)
        return false;
    // A body would hold the crew's place and keep the call-out's count up.
    const auto* person = dynamic_cast<const Entity*>(object);
    // Any object that is not an Entity counts as present for as long as it exists.
    return !person || !person->IsDead();
}

void SquadSystem::Update(float /*elapsed*/)
{
    for (int slot = 0; slot < m_squads.Size(); ++slot)
    {
        if (!m_squads.ValidIndex(slot))
            continue;
        Squad* squad = m_squads[slot];
        FastList<ObjectId>& members = squad->m_members;
        // i advances only when the member is kept; after a removal the same index is checked
        // again.
        for (int i = 0; i < members.Size();)
        {
            if (IsMemberPresent(members[i]))
                ++i;
            else
                members.RemoveData(i);
        }
        // A squad from NewSquad that has no member by the next update is also disbanded here, and
        // its slot is freed.
        if (members.Size() == 0 || squad->m_dismissed)
        {
            delete squad;
            m_squads.RemoveData(slot);
        }
    }
}

void SquadSystem::Write(Directory* directory)
{
    Directory* list = directory->AddDirectory(kListName);
    // Size is the slot count, with empty slots included, so Read can put each squad back in its
    // own slot.
    list->CreateData("Size", m_squads.Size());
    for (int slot = 0; slot < m_squads.Size(); ++slot)
    {
        if (!m_squads.ValidIndex(slot))
            continue;
        const Squad* squad = m_squads[slot];
        Directory* saved = list->AddDirectory(Directory::ElementName(slot));
        WriteId(saved, "Id", squad->m_id);
        // The call-out is saved by name rather than by number, and m_dismissed is not saved.
        saved->CreateData("Type", MaterialLibrary::GetCallout(squad->m_type).m_name);
        // Every member gets its own directory, and all of them are named Member.
        for (int i = 0; i < squad->m_members.Size(); ++i)
            WriteId(saved->AddDirectory(kMemberName), "ObjectId", squad->m_members[i]);
    }
}

void SquadSystem::Read(Directory* directory)
{
    Directory* list = directory ? directory->GetDirectory(kListName) : nullptr;
    if (!list)
        return;
    // The old squads are deleted before the saved ones come in, so nothing of the earlier world
    // remains.
    m_squads.EmptyAndDelete();
    const int size = ReadSavedSize(*list, kMaxSavedSlots, "SquadSystem::Read", "squads");
    m_squads.SetSize(size);
    // Only the squads that are there are walked, not every slot up to "Size".
    for (int child = 0; child < list->NumDirectorySlots(); ++child)
    {
        Directory* saved = list->GetDirectoryAt(child);
        const int slot = saved ? Directory::ParseElementName(saved->GetName()) : -1;
        // A name that does not parse gives a negative slot and is skipped. When two directories
        // name the same slot, the first one read keeps it.
        if (slot >= 0 && slot < size && !m_squads.ValidIndex(slot))
            ReadSquad(saved, slot);
    }
}

void SquadSystem::ReadSquad(Directory* saved, int slot)
{
    auto* squad = new Squad;
    squad->m_id = ReadId(saved, "Id");
    // The slot is what finds the squad, so the id must name it.
    if (squad->m_id.m_index != slot)
    {
        AppDebugOut("SquadSystem::Read WARNING : squad saved as slot %d was read into slot %d\n",
                    squad->m_id.m_index, slot);
        // For example, a squad saved with index 3 but found under slot 5 is kept in slot 5 with
        // index 5, and its serial is unchanged.
        squad->m_id.m_index = slot;
    }
    if (squad->m_id.m_uniqueId < 0)
    {
        AppDebugOut("SquadSystem::Read WARNING : squad in slot %d has no serial; given a new id\n", slot);
        squad->m_id.CreateId(slot);
    }
    const std::string& type = saved->GetDataString("Type");
    squad->m_type = MaterialLibrary::LookupCalloutId(type);
    // An unknown name leaves the negative result in m_type, but the squad is still loaded with its
    // members.
    if (squad->m_type < 0)
        AppDebugOut("SquadSystem::Read WARNING : squad in slot %d has unknown call-out '%s'\n", slot, type.c_str());
    for (int child = 0; child < saved->NumDirectorySlots(); ++child)
    {
        const Directory* member = saved->GetDirectoryAt(child);
        // Only children named Member count as members, and AddMember drops a repeated id.
        if (member && member->GetName() == kMemberName)
            AddMember(*squad, ReadId(member, "ObjectId"));
    }
    m_squads.PutDataAtSlot(squad, slot);
}

int SquadSystem::CountSquads(int type) const
{
    int count = 0;
    for (int i = 0; i < m_squads.Size(); ++i)
    {
        if (m_squads.ValidIndex(i) && m_squads[i]->m_type == type)
            ++count;
    }
    return count;
}

ObjectId SquadSystem::NewSquad(int type)
{
    auto* squad = new Squad;
    squad->m_type = type;
    // PutData returns the slot, and CreateId builds the id around it, so GetSquad can find the
    // squad through its index.
    squad->m_id.CreateId(m_squads.PutData(squad));
    return squad->m_id;
}

void SquadSystem::AddMember(Squad& squad, const ObjectId& member)
{
    // A linear search keeps each member once; a repeat is ignored.
    if (squad.m_members.FindData(member) == -1)
        squad.m_members.PutData(member);
}

bool SquadSystem::AddSquadMember(const ObjectId& squadId, const ObjectId& member)
{
    Squad* squad = GetSquad(squadId);
    if (!squad)
        return false;
    AddMember(*squad, member);
    return true;
}

Squad* SquadSystem::GetSquad(const ObjectId& id) const
{
    return FindBySlotId(m_squads, id);
}

Squad* SquadSystem::LookupSquad(const ObjectId& member) const
{
    for (int i = 0; i < m_squads.Size(); ++i)
    {
        if (m_squads.ValidIndex(i) && m_squads[i]->m_members.FindData(member) != -1)
            return m_squads[i];
    }
    return nullptr;
}

void SquadSystem::SelectSquad(const ObjectId& id) const
{
    const Squad* squad = GetSquad(id);
    if (!squad)
        return;
    // The selection is cleared first, so it ends up holding only this squad's members, in member
    // order.
    ClearInterfaceSelection();
    for (int i = 0; i < squad->m_members.Size(); ++i)
        AddToInterfaceSelection(squad->m_members[i]);
}
