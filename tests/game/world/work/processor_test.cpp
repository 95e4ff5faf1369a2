/*
 * Tests for workshop machines (Processor) in a fixed-step ProductionFixture world, plus a full
 * workshop run from delivered sheets to plates on a table. Machine places a machine at (20.5,
 * 10.0) and Load puts a pile into one of its slots. Operate stands in for a worker by marking the
 * machine's job in progress and adding work done each frame before the world updates. Output and
 * Piece read the output and piece slots back through the world. WorkshopRoadTest adds Supervise,
 * which hands the prisoner the machines' jobs, and CountOperation, which adds up the seconds each
 * machine is operated.
 */
#include <gtest/gtest.h>

#include "facilities/power_fixture.h"
#include "production_fixture.h"
#include "world/people/prisoner.h"
#include "world/work/processor.h"

// Workshop machines: their recipes, the operated cycle, the output pile's
// lock and the operating job they keep open while they have work.
namespace
{
using W = WorldObject;

class ProcessorTest : public ProductionFixture
{
protected:
    // Stop runs after every test, whether or not that test called Start.
    void TearDown() override
    {
        m_spy.Stop();
        ProductionFixture::TearDown();
    }

    // At (20.5, 10.0) the cell in front of the machine is (20, 11), which the job checks below
    // use. A type that is not a Processor fails the expectation and returns null.
    Processor* Machine(int type)
    {
        auto* machine = dynamic_cast<Processor*>(Place(type, 20.5f, 10.0f));
        EXPECT_NE(machine, nullptr);
        return machine;
    }

    // The pile is created at the machine's own position, and LoadObjectInto then puts it into the
    // slot. The pile is returned so tests can watch its quantity drop as the machine uses it up.
    Stack* Load(Processor* machine, int slot, int contents, int quantity)
    {
        Stack* pile = Pile(contents, quantity, machine->m_pos.x, machine->m_pos.y);
        machine->LoadObjectInto(pile->m_id, slot);
        return pile;
    }

    // Null while the machine has no job, for example once m_jobId has gone back to -1.
    WorkQueueItem* Job(const Processor* machine) { return Queue().LookupJob(machine->m_jobId); }

    // World steps of the given length in which a worker operates the
    // machine's job, as his job progress would.
    void Operate(Processor* machine, float seconds)
    {
        // Frame count is seconds / kDt rounded to the nearest frame: 0.9 s at 1/30 is 27 frames
        // and 0.2 s is 6. Work is added only while the job exists, so once the machine drops its
        // job the remaining frames only update the world.
        for (int i = 0; i < static_cast<int>(seconds / kDt + 0.5f); ++i)
        {
            if (WorkQueueItem* job = Job(machine))
            {
                job->m_inProgress = true;
                job->m_workDone += kDt;
            }
            m_world->Update(kDt);
        }
    }

    Stack* Output(const Processor* machine)
    {
        // The cast gives null when the output slot holds no Stack.
        return dynamic_cast<Stack*>(m_world->GetObject(machine->m_slots[Processor::OutputSlot]));
    }
    WorldObject* Piece(const Processor* machine) { return m_world->GetObject(machine->m_slots[Processor::PieceSlot]); }

    // Tests that listen start the spy with a sound group and event names, then count how often
    // each event played.
    SoundSpy m_spy;
};

// Known recipes fill in output type, count and duration. An input the machine has no recipe for
// returns false, and its outputs are not checked.
TEST_F(ProcessorTest, EachMachineHasItsOwnRecipe)
{
    struct Case
    {
        int m_machine, m_input;
        bool m_known;
        int m_output, m_count;
        float m_duration;
    };
    const Case cases[] = {
        {W::TypeWorkshopSaw, W::TypeSheetMetal, true, W::TypeLicensePlateBlank, 3, 8.0f},
        {W::TypeWorkshopPress, W::TypeLicensePlateBlank, true, W::TypeLicensePlate, 1, 3.0f},
        {W::TypeIroningBoard, W::TypeCrumpledPrisonerUniform, true, W::TypePrisonerUniform, 1, 2.0f},
        {W::TypeWorkshopSaw, W::TypeLicensePlateBlank, false, 0, 0, 0.0f},
        {W::TypeWorkshopPress, W::TypeSheetMetal, false, 0, 0, 0.0f},
        {W::TypeIroningBoard, W::TypeDirtyPrisonerUniform, false, 0, 0, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(W::s_objectNames[c.m_machine]);
        Processor* machine = Machine(c.m_machine);
        int output = 0, count = 0;
        float duration = 0.0f;
        // ASSERT ends the case on a mismatch, so the outputs are compared only for known recipes.
        ASSERT_EQ(machine->DetermineOutputType(c.m_input, output, count, duration), c.m_known);
        if (!c.m_known)
            continue;
        EXPECT_EQ(output, c.m_output);
        EXPECT_EQ(count, c.m_count);
        EXPECT_FLOAT_EQ(duration, c.m_duration);
    }
}

// With loaded input and no one working, the saw keeps one operate job open at its front cell. Its
// timer stays at zero and it takes no piece.
TEST_F(ProcessorTest, WithoutAnOperatorTheMachineWaitsWithItsJobOpen)
{
    Processor* saw = Machine(W::TypeWorkshopSaw);
    Load(saw, Processor::InputSlot, W::TypeSheetMetal, 2);
    StepSeconds(30.0f);
    WorkQueueItem* job = Job(saw);
    ASSERT_NE(job, nullptr);
    EXPECT_EQ(job->m_type, WorkQueueItem::TypeOperateEquipment);
    EXPECT_EQ(job->m_targetObj, saw->m_id);
    // The cell in front of the machine.
    EXPECT_EQ(job->m_cellX, 20);
    EXPECT_EQ(job->m_cellY, 11);
    EXPECT_EQ(saw->m_timer, 0.0f);
    EXPECT_EQ(Piece(saw), nullptr);
    EXPECT_EQ(Queue().CountJobs(WorkQueueItem::TypeOperateEquipment, false, false), 1);
}

// About a second of operating passes before the uniform leaves the input as a piece. The recipe's
// two seconds of pressing follow. The cycle sound plays once for the whole cycle.
TEST_F(ProcessorTest, TheIroningBoardPressesAUniformInOneAndTwoSecondsWithACycleSound)
{
    m_spy.Start("IroningBoard", {"CycleBegin"});
    Processor* board = Machine(W::TypeIroningBoard);
    m_spy.Hear(*board);
    Load(board, Processor::InputSlot, W::TypeCrumpledPrisonerUniform, 1);

    // 0.9 s falls short of taking the piece; another 0.2 s takes it, locked and hidden inside the
    // board.
    Operate(board, 0.9f);
    EXPECT_EQ(Piece(board), nullptr);
    Operate(board, 0.2f);
    WorldObject* piece = Piece(board);
    ASSERT_NE(piece, nullptr);
    EXPECT_EQ(piece->m_type, W::TypeCrumpledPrisonerUniform);
    EXPECT_TRUE(piece->m_locked);
    EXPECT_TRUE(piece->m_hidden);
    EXPECT_EQ(m_spy.Played("CycleBegin"), 1);

    // 1.8 s of pressing is short of the 2.0 s recipe; 0.3 s more makes the clean uniform.
    Operate(board, 1.8f);
    EXPECT_EQ(Output(board), nullptr);
    Operate(board, 0.3f);
    Stack* clean = Output(board);
    ASSERT_NE(clean, nullptr);
    EXPECT_EQ(clean->m_contents, W::TypePrisonerUniform);
    EXPECT_EQ(clean->m_quantity, 1);
    EXPECT_EQ(Piece(board), nullptr);
    // Nothing is left to press: the job goes and the pile may be carried off.
    EXPECT_FALSE(clean->m_locked);
    EXPECT_EQ(Job(board), nullptr);
    EXPECT_EQ(board->m_jobId, -1);
    EXPECT_EQ(m_spy.Played("CycleBegin"), 1);
}

// Five sheets give the saw five cycles. Only the first three are checked, against the 15-blank
// capacity.
TEST_F(ProcessorTest, TheOutputPileStaysLockedUntilHalfFull)
{
    Processor* saw = Machine(W::TypeWorkshopSaw);
    Load(saw, Processor::InputSlot, W::TypeSheetMetal, 5);
    // Blanks pile up to 15: the pile is free to go from 7.
    const struct
    {
        int m_quantity;
        bool m_locked;
    } cycles[] = {{3, true}, {6, true}, {9, false}};
    for (const auto& cycle : cycles)
    {
        SCOPED_TRACE(cycle.m_quantity);
        // 9.1 s covers one sheet: about a second to take it and eight to cut it, adding three
        // blanks. So the output goes 3, 6, 9, and unlocks at nine.
        Operate(saw, 9.1f);
        Stack* blanks = Output(saw);
        ASSERT_NE(blanks, nullptr);
        EXPECT_EQ(blanks->m_contents, W::TypeLicensePlateBlank);
        EXPECT_EQ(blanks->m_quantity, cycle.m_quantity);
        EXPECT_EQ(blanks->m_locked, cycle.m_locked);
    }
}

TEST_F(ProcessorTest, AFullOutputPileWithNoPieceEndsTheJobAndIsUnlocked)
{
    Processor* press = Machine(W::TypeWorkshopPress);
    Load(press, Processor::InputSlot, W::TypeLicensePlateBlank, 4);
    // Fifteen plates make the output pile full, so the press takes no piece even though blanks are
    // waiting.
    Stack* plates = Load(press, Processor::OutputSlot, W::TypeLicensePlate, 15);
    plates->m_locked = true;
    // The job is requested by hand at the front cell, so the test can check that the press gives
    // it up.
    press->m_jobId = Queue().Request_OperateEquipment(20, 11, press->m_id);
    Operate(press, 2.0f);
    EXPECT_EQ(Job(press), nullptr);
    EXPECT_EQ(press->m_jobId, -1);
    EXPECT_FALSE(plates->m_locked);
    EXPECT_EQ(plates->m_quantity, 15);
    EXPECT_EQ(Piece(press), nullptr);
    EXPECT_EQ(Queue().Size(), 0);
}

// A piece already taken is finished by its own recipe, even though the input now holds a different
// good.
TEST_F(ProcessorTest, APieceIsFinishedWhateverLiesInTheInputSlot)
{
    Processor* saw = Machine(W::TypeWorkshopSaw);
    Load(saw, Processor::InputSlot, W::TypeSheetMetal, 1);
    // 1.1 s takes the single sheet as the piece, which empties the input pile.
    Operate(saw, 1.1f);
    ASSERT_NE(Piece(saw), nullptr);
    // Blanks put into the input slot once the used-up sheets' pile has gone.
    StepSeconds(kDt);
    ASSERT_EQ(m_world->GetObject(saw->m_slots[Processor::InputSlot]), nullptr);
    Load(saw, Processor::InputSlot, W::TypeLicensePlateBlank, 2);

    // Eight more seconds finish the cut: the output holds the sheet's three blanks. The blanks in
    // the input have no saw recipe, so none is taken as a new piece.
    Operate(saw, 8.1f);
    Stack* blanks = Output(saw);
    ASSERT_NE(blanks, nullptr);
    EXPECT_EQ(blanks->m_quantity, 3);
    EXPECT_EQ(Piece(saw), nullptr);
}

TEST_F(ProcessorTest, AMachineThatIsNotOnDoesNoWork)
{
    struct Case
    {
        const char* m_name;
        bool m_electricity;
        bool m_switch;
    };
    // With electricity and no cable the machine gets no power.
    const Case cases[] = {{"no cable", true, true}, {"switched off", false, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        // Each case gets a fresh world, so the saw and job from the previous case are gone.
        MakeWorld(kWorldWidth, kWorldHeight);
        m_world->m_enabledElectricity = c.m_electricity;
        Processor* saw = Machine(W::TypeWorkshopSaw);
        saw->m_switch = c.m_switch;
        Stack* sheets = Load(saw, Processor::InputSlot, W::TypeSheetMetal, 2);
        // Even a job handed to a worker is given up.
        saw->m_jobId = Queue().Request_OperateEquipment(20, 11, saw->m_id);
        // Twelve seconds would cover a whole sheet's cycle if the saw were on.
        Operate(saw, 12.0f);
        EXPECT_FALSE(saw->m_on);
        EXPECT_EQ(sheets->m_quantity, 2);
        EXPECT_EQ(Piece(saw), nullptr);
        EXPECT_EQ(Output(saw), nullptr);
        EXPECT_EQ(saw->m_timer, 0.0f);
        EXPECT_EQ(Job(saw), nullptr);
    }
}

// Removing the machine takes its open operate job out of the queue, and the construction cancel
// sound does not play.
TEST_F(ProcessorTest, RemovingAMachineCancelsItsJobWithoutASound)
{
    m_spy.Start("_Construction", {"OrderCancel"});
    Processor* saw = Machine(W::TypeWorkshopSaw);
    Load(saw, Processor::InputSlot, W::TypeSheetMetal, 2);
    StepSeconds(kDt);
    ASSERT_NE(Job(saw), nullptr);

    m_world->RemoveObject(saw->m_id);
    EXPECT_EQ(Queue().CountJobs(WorkQueueItem::TypeOperateEquipment, false, false), 0);
    EXPECT_EQ(m_spy.Played("OrderCancel"), 0);
}

// The workshop from delivery to plates: two sheets, a saw, a press and a
// table; a workman carries and a prisoner operates whatever machine has work.
class WorkshopRoadTest : public ProcessorTest
{
protected:
    // 7200 frames at 1/30 s, a cap of 240 simulated seconds.
    static constexpr int kMaxFrames = 30 * 240;

    // Needs are turned off. The workshop covers cells 4..27 by 4..17, and the saw and press stand
    // eight cells apart in it. The two sheets lie at (24.5, 12.5), the workman carries them, and
    // the prisoner operates. Sectors are rebuilt after everything is placed.
    void SetUp() override
    {
        ProcessorTest::SetUp();
        m_world->m_enabledNeeds = false;
        Paint(4, 4, 24, 14, MaterialLibrary::ZoneWorkshop);
        m_saw = dynamic_cast<Processor*>(Place(W::TypeWorkshopSaw, 8.5f, 6.0f));
        m_press = dynamic_cast<Processor*>(Place(W::TypeWorkshopPress, 16.5f, 6.0f));
        m_table = Place(W::TypeTable, 12.0f, 14.5f);
        Pile(W::TypeSheetMetal, 2, 24.5f, 12.5f);
        Person(W::TypeEntityWorkman, 22.5f, 15.5f);
        m_prisoner = Person<Prisoner>(W::TypeEntityPrisoner, 12.5f, 9.5f);
        RebuildSectors();
    }

    // Licence plates loaded onto the table.
    int PlatesOnTable()
    {
        int plates = 0;
        // Every table slot is visited. Empty slots and piles that are not plates add nothing.
        for (const ObjectId& id : m_table->m_slots)
        {
            auto* pile = dynamic_cast<Stack*>(m_world->GetObject(id));
            if (pile && pile->m_contents == W::TypeLicensePlate)
                plates += pile->m_quantity;
        }
        return plates;
    }

    // Hands the prisoner a machine's waiting job when he holds none, as his
    // job slot will.
    void Supervise()
    {
        // A job id that still resolves means the prisoner is busy, so he keeps it.
        if (Queue().LookupJob(m_prisoner->m_jobId))
            return;
        for (Processor* machine : {m_saw, m_press})
        {
            if (WorkQueueItem* job = Job(machine))
                m_prisoner->m_jobId = Queue().AssignJob(m_prisoner, job);
        }
    }

    // Seconds the machine has been operated: frames that begin with work
    // done at its job.
    void CountOperation(const Processor* machine, float& seconds)
    {
        const WorkQueueItem* job = Job(machine);
        // This is checked before the frame's world update, so a frame counts only when work on the
        // job has already begun.
        if (job && job->m_inProgress && job->m_workDone > 0.0f)
            seconds += kDt;
    }

    Processor* m_saw = nullptr;
    Processor* m_press = nullptr;
    WorldObject* m_table = nullptr;
    Prisoner* m_prisoner = nullptr;
};

TEST_F(WorkshopRoadTest, TwoSheetsBecomeSixPlatesOnTheTable)
{
    float sawSeconds = 0.0f, pressSeconds = 0.0f;
    // -1 means "not reached yet". The saw's operated seconds are recorded when its output first
    // holds six blanks, two sheets of three each.
    float sawSecondsAtSix = -1.0f;
    int frame = 0;
    // Each frame hands out jobs, counts operation, then updates the world, the prisoner's work and
    // the routes. The loop stops at six plates or at the frame cap.
    for (; frame < kMaxFrames && PlatesOnTable() < 6; ++frame)
    {
        Supervise();
        CountOperation(m_saw, sawSeconds);
        CountOperation(m_press, pressSeconds);
        m_world->Update(kDt);
        m_prisoner->Update_Working(kDt);
        RunRoutes();
        Stack* blanks = Output(m_saw);
        if (sawSecondsAtSix < 0.0f && blanks && blanks->m_quantity == 6)
            sawSecondsAtSix = sawSeconds;
    }
    EXPECT_EQ(PlatesOnTable(), 6) << "after " << frame << " frames";
    // Nine seconds a sheet at the saw, four a blank at the press, give or
    // take the frames a job takes to pass between the machines.
    EXPECT_NEAR(sawSecondsAtSix, 18.0f, 0.2f);
    EXPECT_NEAR(pressSeconds, 24.0f, 0.3f);
}

// With electricity enabled and no cable, the saw has no power for the whole sixty seconds.
TEST_F(WorkshopRoadTest, WithElectricityOnAndNoCableTheSawCutsNothing)
{
    m_world->m_enabledElectricity = true;
    for (int frame = 0; frame < 30 * 60; ++frame)
    {
        Supervise();
        m_world->Update(kDt);
        m_prisoner->Update_Working(kDt);
        RunRoutes();
    }
    // The sheets were brought; only the power is missing.
    auto* sheets = dynamic_cast<Stack*>(m_world->GetObject(m_saw->m_slots[Processor::InputSlot]));
    ASSERT_NE(sheets, nullptr);
    EXPECT_EQ(sheets->m_quantity, 2);
    EXPECT_EQ(Piece(m_saw), nullptr);
    EXPECT_EQ(Output(m_saw), nullptr);
    EXPECT_EQ(Job(m_saw), nullptr);
    EXPECT_EQ(PlatesOnTable(), 0);
}

}  // namespace
