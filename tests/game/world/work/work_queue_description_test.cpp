/*
 * Tests WorkQueueItem's descriptive queries on items built outside the queue: the tool a job
 * needs, whether a pending job blocks later construction of other object types, and the text shown
 * for jobs and failure reasons. Job sets only the type and id, and each test fills in whatever
 * fields its query reads. Texts come from the global g_languageTable, which points at a loaded
 * table only while the texts are gathered and is reset to null before the comparisons.
 */
#include <gtest/gtest.h>

#include "people/people_fixture.h"
#include "text/language_table.h"
#include "world/people/prisoner.h"

namespace
{

class WorkQueueDescriptionTest : public PeopleFixture
{
protected:
    // A job of the type held by the queue's item, outside the queue.
    static WorkQueueItem& Job(WorkQueueItem& job, int type, int id = 1)
    {
        // Returns the same item so the caller can chain one more field assignment.
        job.m_type = type;
        job.m_id = id;
        return job;
    }
};

TEST_F(WorkQueueDescriptionTest, ToolsByJobType)
{
    WorldObject* sink = Place(WorldObject::TypeSink, 3.5f, 3.5f);
    WorldObject* board = Place(WorldObject::TypeIroningBoard, 5.5f, 3.5f);
    WorldObject* bed = Place(WorldObject::TypeBed, 7.5f, 3.5f);
    WorldObject* cookers[2] = {Place(WorldObject::TypeCooker, 9.5f, 3.5f), Place(WorldObject::TypeCooker, 11.5f, 3.5f)};
    // Construct jobs with ids 7 and 9 need different tools, so the id takes part in the choice.
    // Operate jobs depend on their target: a sink needs a brush and a board needs an iron, while a
    // bed or no target needs nothing.
    const struct
    {
        int type;
        int id;
        ObjectId target;
        int tool;
    } cases[] = {
        {WorkQueueItem::TypeConstruct, 7, ObjectId(), MaterialLibrary::EquipmentHammer},
        {WorkQueueItem::TypeConstruct, 9, ObjectId(), MaterialLibrary::EquipmentScrewdriver},
        {WorkQueueItem::TypeInstallObject, 1, ObjectId(), MaterialLibrary::EquipmentScrewdriver},
        {WorkQueueItem::TypeDismantleObject, 1, ObjectId(), MaterialLibrary::EquipmentScrewdriver},
        {WorkQueueItem::TypeRepairObject, 1, ObjectId(), MaterialLibrary::EquipmentScrewdriver},
        {WorkQueueItem::TypeOperateEquipment, 1, sink->m_id, MaterialLibrary::EquipmentCleaningBrush},
        {WorkQueueItem::TypeOperateEquipment, 1, board->m_id, MaterialLibrary::EquipmentIron},
        {WorkQueueItem::TypeOperateEquipment, 1, bed->m_id, MaterialLibrary::EquipmentNone},
        {WorkQueueItem::TypeOperateEquipment, 1, ObjectId(), MaterialLibrary::EquipmentNone},
        {WorkQueueItem::TypeOpenDoor, 1, ObjectId(), MaterialLibrary::EquipmentJailKeys},
        {WorkQueueItem::TypeImproveCellIndoor, 1, ObjectId(), MaterialLibrary::EquipmentMop},
        {WorkQueueItem::TypeImproveCellOutdoor, 1, ObjectId(), MaterialLibrary::EquipmentRake},
        {WorkQueueItem::TypeMoveObject, 1, ObjectId(), MaterialLibrary::EquipmentNone},
        {WorkQueueItem::TypeSearchObject, 1, ObjectId(), MaterialLibrary::EquipmentNone},
    };
    for (const auto& c : cases)
    {
        WorkQueueItem job;
        Job(job, c.type, c.id).m_targetObj = c.target;
        EXPECT_EQ(job.DetermineToolType(), c.tool) << WorkQueueItem::GetTypeName(c.type) << " job " << c.id;
    }
    // Cooks stir with a spatula at odd cookers, a spoon at even ones.
    for (WorldObject* cooker : cookers)
    {
        WorkQueueItem job;
        Job(job, WorkQueueItem::TypeOperateEquipment).m_targetObj = cooker->m_id;
        // Parity of the cooker's object index picks the utensil.
        EXPECT_EQ(job.DetermineToolType(), cooker->m_id.m_index % 2 ? MaterialLibrary::EquipmentSpatula
                                                                     : MaterialLibrary::EquipmentWoodenSpoon);
    }
}

TEST_F(WorkQueueDescriptionTest, PendingWallsAndObjectsBlockWhatTheyShareBitsWith)
{
    // Found by scanning every object type's m_blockedBy mask: the first type blocked by walls, the
    // first that is not, and the first sharing a bit with the bed's group.
    int blockedByWalls = -1;
    int freeOfWalls = -1;
    int sharesWithBed = -1;
    const int bedGroup = MaterialLibrary::GetObject(WorldObject::TypeBed).m_group;
    // The scan starts at 1, leaving type 0 out.
    for (int type = 1; type < WorldObject::NumObjects; ++type)
    {
        const int blockedBy = MaterialLibrary::GetObject(type).m_blockedBy;
        if (blockedBy & MaterialLibrary::GroupWall)
            blockedByWalls = blockedByWalls < 0 ? type : blockedByWalls;
        else if (freeOfWalls < 0)
            freeOfWalls = type;
        if (blockedBy & bedGroup)
            sharesWithBed = sharesWithBed < 0 ? type : sharesWithBed;
    }
    // Each search must have found a type, or the checks below would test nothing.
    ASSERT_GT(blockedByWalls, 0);
    ASSERT_GT(freeOfWalls, 0);
    ASSERT_GT(sharesWithBed, 0);

    WorkQueueItem wall;
    Job(wall, WorkQueueItem::TypeConstruct).m_matType = kWall;
    // A pending wall blocks types whose mask includes walls and no others.
    EXPECT_TRUE(wall.BlocksFurtherConstruction(blockedByWalls));
    EXPECT_FALSE(wall.BlocksFurtherConstruction(freeOfWalls));
    WorkQueueItem floor;
    Job(floor, WorkQueueItem::TypeConstruct).m_matType = MaterialLibrary::MaterialConcreteFloor;
    EXPECT_FALSE(floor.BlocksFurtherConstruction(blockedByWalls));

    WorkQueueItem bed;
    Job(bed, WorkQueueItem::TypeInstallObject).m_objType = WorldObject::TypeBed;
    // Installing a bed blocks types sharing its group, but repairing one blocks nothing.
    EXPECT_TRUE(bed.BlocksFurtherConstruction(sharesWithBed));
    WorkQueueItem repair;
    Job(repair, WorkQueueItem::TypeRepairObject).m_objType = WorldObject::TypeBed;
    EXPECT_FALSE(repair.BlocksFurtherConstruction(sharesWithBed));
}

TEST_F(WorkQueueDescriptionTest, TextsFillInTheirNamesFromTheLanguageFile)
{
    WorkQueueItem wall;
    Job(wall, WorkQueueItem::TypeConstruct).m_matType = kWall;
    // With no language table, every text is the placeholder.
    EXPECT_EQ(wall.GetDescription(), MakeLString("??? LANGUAGE ???")) << "without a language table";
    EXPECT_EQ(WorkQueueItem::GetFailureReason(NoRoute), MakeLString("??? LANGUAGE ???"));

    LanguageTable table;
    table.Load("data/language/english.txt", false);
    g_languageTable = &table;
    // A kitchen over cells 10 to 13 and 2 to 5: install at (11, 3) lies inside it, and outside at
    // (2, 2) does not.
    MaterialLibrary::SetZone(10, 2, 4, 4, MaterialLibrary::ZoneKitchen);
    WorkQueueItem install;
    Job(install, WorkQueueItem::TypeInstallObject).m_objType = WorldObject::TypeCooker;
    install.m_cellX = 11;
    install.m_cellY = 3;
    WorkQueueItem outside;
    Job(outside, WorkQueueItem::TypeInstallObject).m_objType = WorldObject::TypeCooker;
    outside.m_cellX = 2;
    outside.m_cellY = 2;
    Entity* prisoner = Person(WorldObject::TypeEntityPrisoner, 4.5f, 4.5f);
    WorkQueueItem search;
    // The prisoner becomes the search job's object, so its description names him.
    Queue().AssignObject(&Job(search, WorkQueueItem::TypeSearchObject), prisoner->m_id);
    WorkQueueItem none;

    const LString wallText = wall.GetDescription();
    const LString installText = install.GetDescription();
    const LString outsideText = outside.GetDescription();
    const LString searchText = search.GetDescription();
    const LString noneText = none.GetDescription();
    // Indexed by reason + 1, so reason -1 lands in slot 0; the array covers -1 up to
    // MaterialsBeingCarried.
    LString reasons[5];
    for (int reason = -1; reason <= MaterialsBeingCarried; ++reason)
        reasons[reason + 1] = WorkQueueItem::GetFailureReason(reason);
    const LString unknown = WorkQueueItem::GetFailureReason(MaterialsBeingCarried + 1);
    // Cleared before comparing; the table stays alive for LookupPhrase below.
    g_languageTable = nullptr;

    const LString brickWall = MakeLString("BrickWall");
    // ReplaceFlags puts the material name in place of the phrase's X flag.
    EXPECT_EQ(wallText, ReplaceFlags(table.LookupPhrase("job_Construct"), 'X', brickWall));
    EXPECT_NE(wallText.find(brickWall), LString::npos);
    EXPECT_EQ(installText, ReplaceFlags(table.LookupPhrase("job_installobjectinroom"), 'X', MakeLString("Cooker"), 'Y',
                                        MakeLString("Kitchen")));
    EXPECT_EQ(outsideText, ReplaceFlags(table.LookupPhrase("job_InstallObject"), 'X', MakeLString("Cooker")));
    EXPECT_EQ(searchText, ReplaceFlags(table.LookupPhrase("job_SearchObject"), 'X',
                                       MaterialLibrary::GetObject(WorldObject::TypeEntityPrisoner).m_displayName));
    // A default item has no type name, so its text is the phrase for the bare prefix.
    EXPECT_EQ(noneText, table.LookupPhrase("job_"));
    EXPECT_TRUE(reasons[0].empty());
    EXPECT_TRUE(unknown.empty());
    // Every reason from NoRoute up to MaterialsBeingCarried has its own text, distinct from all
    // the others; -1 and values past the last give empty text.
    for (int reason = NoRoute; reason <= MaterialsBeingCarried; ++reason)
    {
        EXPECT_FALSE(reasons[reason + 1].empty());
        for (int other = NoRoute; other < reason; ++other)
            EXPECT_NE(reasons[reason + 1], reasons[other + 1]) << "reasons " << other << " and " << reason;
    }
}

}  // namespace
