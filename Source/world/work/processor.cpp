/*
 * Runs a workshop machine: each Update reads the input, piece and output slots, advances m_timer
 * while an operator is working, and moves material through a two-phase cycle. In the start-up
 * phase the timer counts to StartUpTime, and StartCycle then takes one item off the input pile
 * into the piece slot. In the cycle phase it counts to the recipe's duration, and FinishCycle then
 * adds the recipe's outputs to the output pile and deletes the piece. Both steps reset the timer
 * to 0, so it measures the current phase. UpdateJob keeps an operate-equipment job open while
 * Process reports work and cancels it otherwise.
 */
#include "world/work/processor.h"

#include "math/random.h"
#include "sound/sound_system.h"
#include "world/grid_navigation_system.h"
#include "world/material_library.h"
#include "world/render_queries.h"
#include "world/stack.h"
#include "world/work/work_queue.h"
#include "world/work/work_queue_item.h"
#include "world/world.h"
#include "world/world_access.h"

namespace
{
// Rows are matched on machine and input type, and the first match wins.
struct Recipe
{
    int m_machine;
    int m_input;
    int m_output;
    int m_count;
    float m_duration;  // seconds of operation
};

// The saw cuts one sheet of metal into three blanks over 8 seconds of operation; the press makes
// one plate from one blank in 3.
const Recipe s_recipes[] = {
    {WorldObject::TypeWorkshopSaw, WorldObject::TypeSheetMetal, WorldObject::TypeLicensePlateBlank, 3, 8.0f},
    {WorldObject::TypeWorkshopPress, WorldObject::TypeLicensePlateBlank, WorldObject::TypeLicensePlate, 1, 3.0f},
    {WorldObject::TypeIroningBoard, WorldObject::TypeCrumpledPrisonerUniform, WorldObject::TypePrisonerUniform, 1, 2.0f},
};

// Where the saw's blade throws its sparks and the press lets off steam.
const Vector2 SparkOffset(-0.25f, -0.5f);
const Vector2 SteamOffset(0.0f, -0.75f);
// The press lets off steam while its timer lies in this window.
constexpr float SteamFrom = 0.85f;
// The timer restarts at 0 in both phases, so the press can puff while waiting to take a piece and
// again early in each cycle.
constexpr float SteamUntil = 1.05f;

constexpr auto& CellOf = GridNavigationSystem::CellCoordinate;

Stack* AsStack(WorldObject* object)
{
    // The type is checked before the cast, and a null object gives null.
    return object && object->m_type == WorldObject::TypeStack ? dynamic_cast<Stack*>(object) : nullptr;
}

int MaxStackSize(int type)
{
    return MaterialLibrary::GetObject(type).m_maxStackSize;
}
}  // namespace

Processor::Processor()
{
    m_registry.RegisterCategory("Processor");
    m_registry.RegisterData("JobId", &m_jobId);
    m_registry.RegisterData("Timer", &m_timer);
}

Processor::~Processor()
{
    World* world = TheWorld();
    // With no world or work queue there is nothing to cancel the job in, and -1 means no job is
    // held.
    if (world && world->m_workQueue && m_jobId != -1)
        world->m_workQueue->CancelJob(m_jobId, false);
}

bool Processor::DetermineOutputType(int inputType, int& outputType, int& outputCount, float& duration) const
{
    for (const Recipe& recipe : s_recipes)
    {
        if (recipe.m_machine == m_type && recipe.m_input == inputType)
        {
            outputType = recipe.m_output;
            outputCount = recipe.m_count;
            duration = recipe.m_duration;
            return true;
        }
    }
    return false;
}

WorldObject* Processor::SlotObject(int slot) const
{
    // A piece that FinishCycle has marked for deletion already counts as an empty slot, so it is
    // never worked twice.
    WorldObject* object = TheWorld()->GetObject(m_slots[slot]);
    return object && !object->m_delete ? object : nullptr;
}

void Processor::Update(float dt)
{
    Electrical::Update(dt);
    // The later steps treat a null job as no job being open.
    WorkQueueItem* job = TheWorld()->m_workQueue->LookupJob(m_jobId);
    Stack* input = AsStack(SlotObject(InputSlot));
    // An emptied pile waits for its own deletion: it is no input any more.
    if (input && input->m_quantity <= 0)
        input = nullptr;
    WorldObject* output = SlotObject(OutputSlot);
    // An unpowered or switched-off machine does no work, so nobody is kept at it.
    bool busy = false;
    if (m_on)
    {
        Operate(dt, job);
        busy = Process(input, SlotObject(PieceSlot), output);
    }
    // The output slot is read again because FinishCycle may just have created the pile; when the
    // machine is off, busy stays false and the job is given up.
    UpdateJob(busy, job, SlotObject(OutputSlot));
}

void Processor::Operate(float dt, const WorkQueueItem* job)
{
    // Only a worker's labour moves the timer: UpdateJob zeroes m_workDone on each busy update, so
    // a positive value means work since then.
    if (!job || !job->m_inProgress || job->m_workDone <= 0.0f)
        return;
    m_redraw = true;
    m_timer += dt;
    World* world = TheWorld();
    if (!world->m_effectsSystem)
        return;
    if (m_type == TypeWorkshopSaw)
    {
        // The low two bits give 0 to 3, so each update throws one to four sparks.
        const int sparks = static_cast<int>(g_random.rand() & 3) + 1;
        for (int i = 0; i < sparks; ++i)
            CreateMetalSparks(*world->m_effectsSystem, m_pos + SparkOffset);
    }
    else if (m_type == TypeWorkshopPress && m_timer > SteamFrom && m_timer < SteamUntil)
    {
        CreateSteam(*world->m_effectsSystem, m_pos + SteamOffset);
    }
}

bool Processor::Process(Stack* input, WorldObject* piece, WorldObject* output)
{
    // The piece being worked decides the recipe, so that it is finished
    // whatever lies in the input slot meanwhile.
    int inputType = TypeNone;
    if (piece)
        inputType = piece->m_type;
    else if (input)
        inputType = input->m_contents;
    int outputType = TypeNone;
    int count = 0;
    float duration = 0.0f;
    // No input type, or no row for this machine, means there is no recipe.
    const bool recipe = inputType != TypeNone && DetermineOutputType(inputType, outputType, count, duration);
    const Stack* outputPile = AsStack(output);
    // An empty output slot counts as room.
    const bool outputHasRoom = !outputPile || outputPile->m_quantity < MaxStackSize(outputType);

    // Start-up phase: busy is reported before the timer reaches StartUpTime, so a job is requested
    // and a worker comes to run it. At a timer of 0.4 nothing is taken yet; at 1.0 the next piece
    // is.
    if (!piece && outputHasRoom)
    {
        if (!input || !recipe)
            return false;
        if (m_timer >= StartUpTime)
            StartCycle(*input);
        return true;
    }
    // A full output pile with no piece falls through to here and reports idle, which cancels the
    // job and unlocks the pile for carrying off.
    if (!recipe || !piece)
        return false;
    // input is null once its pile is emptied, which tells FinishCycle this was the last piece.
    if (m_timer >= duration)
        FinishCycle(piece, output, input != nullptr, outputType, count);
    return true;
}

void Processor::StartCycle(Stack& input)
{
    WorldObject* piece = TheWorld()->GetObject(input.TakeObject());
    if (!piece)
        return;
    // Loaded, locked and hidden, the piece is out of reach of other work for the whole cycle.
    LoadObjectInto(piece->m_id, PieceSlot);
    piece->m_locked = true;
    piece->m_hidden = true;
    m_timer = 0.0f;
    if (g_soundSystem)
        g_soundSystem->TriggerEvent(GetSoundObjectId(), "CycleBegin");
}

void Processor::FinishCycle(WorldObject* piece, WorldObject* output, bool inputLeft, int outputType, int count)
{
    const int maxStack = MaxStackSize(outputType);
    Stack* pile = AsStack(output);
    // Only a pile of the same output is topped up; anything else gets a new pile made in the
    // output slot.
    if (pile && pile->m_contents == outputType)
    {
        pile->AddItems(count);
        // Half a pile, or the last of the input, is worth carrying off.
        if (pile->m_quantity >= maxStack / 2 || !inputLeft)
            pile->m_locked = false;
    }
    else if (auto* made = dynamic_cast<Stack*>(Create(TypeStack)))
    {
        Vector2 facing;
        GetSlotPosition(OutputSlot, made->m_pos, facing);
        made->m_or.Set(0.0f, 1.0f);
        made->m_contents = outputType;
        made->m_quantity = count;
        // A new pile starts locked, so it waits to fill before anyone collects it.
        made->m_locked = true;
        TheWorld()->AddObject(made);
        LoadObjectInto(made->m_id, OutputSlot);
    }
    piece->m_delete = true;
    m_timer = 0.0f;
}

void Processor::UpdateJob(bool busy, WorkQueueItem* job, WorldObject* output)
{
    WorkQueue& queue = *TheWorld()->m_workQueue;
    if (busy && !job)
    {
        // The job is placed on the cell the machine faces, which is its position plus its
        // orientation.
        m_jobId = queue.Request_OperateEquipment(CellOf(m_pos.x + m_or.x), CellOf(m_pos.y + m_or.y), m_id);
    }
    else if (busy)
    {
        // Work done since the last update then means operation, and the job
        // never completes by itself.
        job->m_workDone = 0.0f;
    }
    else if (job)
    {
        // Unlocking the output lets the finished items be collected once the machine stops.
        queue.CancelJob(m_jobId, false);
        m_jobId = -1;
        if (output)
            output->m_locked = false;
    }
}
