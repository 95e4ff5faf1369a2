/*
 * Runs the campaign's scripted sequences as a queue of commands. Each Queue_ method creates a
 * CampaignCommand, fills its fields and appends it to m_queue. Update pops at most one command per
 * frame and RunCommand dispatches it to its Run_ handler. Update runs nothing while a waiting
 * camera move, a speech, a waiting fade, an unlock notice or a pause is holding the queue, and it
 * updates triggers only once the queue is empty. Entering a chapter replaces the script system
 * with one parsed from that chapter's folder, whose functions are then called by name. Advisers,
 * chapters and cutscenes come from fixed tables, looked up either by index, falling back to row 0,
 * or by id ignoring case.
 */
#include "campaign.h"

#include <array>
#include <memory>

#include "adviser_speech.h"
#include "campaign_camera_move.h"
#include "campaign_command.h"
#include "campaign_fade.h"
#include "campaign_trigger.h"
#include "debug/debug_utils.h"
#include "debug/hi_res_time.h"
#include "filesys/file_system_utils.h"
#include "gucci/input.h"
#include "math/colour.h"
#include "math/vector2.h"
#include "profiler/profiler.h"
#include "script/script_system.h"
#include "text/string_utils.h"
#include "world/object_id.h"
#include "world/objective.h"
#include "world/objective_system.h"
#include "world/world.h"
#include "world/world_access.h"

namespace
{
// The folder whose subfolders hold each chapter's scripts; see GetChapterFolder.
constexpr char kChapterFolder[] = "data/campaign/";
// The script function that Run_SetChapter calls after entering a new chapter.
constexpr char kBeginChapter[] = "BeginChapter";
// Positions and facings travel in whole hundredths of a cell.
constexpr float kHundredths = 100.0f;

// A row's index is its adviser id: GetAdviserId returns it, and GetAdviser falls back to row 0,
// "None", for an out-of-range id.
const std::array<Adviser, Campaign::NumAdvisers> s_advisers = {{
    {"None", "data/advisers/blank.bmp"},
    {"Ceo", "data/advisers/adviser_ceo.png"},
    {"Warden", "data/advisers/advisor_warden.png"},
    {"Governer", "data/advisers/blank.bmp"},
    {"Chief", "data/advisers/advisor_securitychief.png"},
    {"Doctor", "data/advisers/advisor_doctor.png"},
    {"KingPin", "data/advisers/blank.bmp"},
    {"OrvelShooter", "data/campaign/deathrow/advisor_orvel_shooter.png"},
    {"OrvelSinner", "data/campaign/deathrow/advisor_orvel_sinner.png"},
    {"OrvelInmate", "data/campaign/deathrow/advisor_orvel_inmate.png"},
    {"OrvelsWife", "data/campaign/deathrow/advisor_imbra.png"},
    {"Priest", "data/campaign/deathrow/advisor_priest.png"},
    {"Varrosk", "data/campaign/food/advisor_mafiadon.png"},
    {"Tamsk", "data/campaign/food/advisor_mafiabroA.png"},
    {"Brisko", "data/campaign/food/advisor_mafiabroB.png"},
    {"Hestrel", "data/campaign/conviction/advisor_Grellan.png"},
    {"Pilwick", "data/campaign/conviction/advisor_Pilwick.png"},
    {"Senator", "data/campaign/conviction/advisor_fenwaldry.png"},
}};

// Indexed in the same way as the adviser table; an image field of "none" is kept as written.
const std::array<CampaignChapter, Campaign::NumChapters> s_chapters = {{
    {"None", "none"},
    {"DeathRow", "data/campaign/deathrow/genpop.png"},
    {"Food", "data/campaign/food/ill_mafia_fire.png"},
    {"Conviction", "none"},
    {"Riot", "data/polaroids/fightaftermath2.png"},
    {"Industry", "none"},
    {"Rehab", "none"},
    {"Hooch", "none"},
}};

// The fields are the cutscene's name, its chapter, the script function to call and an image. Row
// 0, whose fields are all "None", is what GetCutscene returns for an unknown index or name.
const std::array<CampaignCutscene, Campaign::NumCutscenes> s_cutscenes = {{
    {"None", "None", "None", "None"},
    {"DeathRowMurder", "DeathRow", "CutsceneMurder", "data/campaign/deathrow/aftermath.png"},
    {"DeathRowConfession", "DeathRow", "CutsceneConfession", "data/campaign/deathrow/forgiveness.png"},
    {"FoodFamily", "Food", "CutsceneFamily", "data/campaign/food/ill_mafia_cocaine.png"},
    {"FoodFeud", "Food", "CutsceneFamilyFeud", "data/campaign/food/ill_mafia_fight1.png"},
    {"ConvictionHeist", "Conviction", "CutsceneHeist", "data/campaign/food/ill_mafia_fight1.png"},
    {"ConvictionSpeech", "Conviction", "CutsceneSpeech", "data/campaign/food/ill_mafia_fight1.png"},
}};

// Returns the row by value. A negative or too-large index yields row 0, so GetChapter(99) gives
// the "None" chapter.
template <class Row, size_t N>
Row RowOrNone(const std::array<Row, N>& rows, int i)
{
    return i >= 0 && i < static_cast<int>(N) ? rows[i] : rows[0];
}

// Returns the index of the first row whose id matches ignoring case, or -1 when none does.
template <class Row, size_t N>
int FindIdIgnoringCase(const std::array<Row, N>& rows, const std::string& id)
{
    for (size_t i = 0; i < N; ++i)
    {
        if (stricmp(rows[i].m_id, id) == 0)
            return static_cast<int>(i);
    }
    return -1;
}

// Truncates toward zero: 3.456 cells give 345, and -0.015 gives -1.
int InHundredths(float cells)
{
    return static_cast<int>(cells * kHundredths);
}
}  // namespace

// The clock is read through m_clock, and the pause deadline in m_pauseUntil is measured against
// it.
Campaign::Campaign(const std::string& profile) : m_profile(profile), m_clock(GetHighResTime)
{
    AppDebugOut("Running campaign with profile name '%s'\n", profile.c_str());
}

// Deletes the commands still queued and every trigger that has already run. Deleting a null
// m_scriptSystem is allowed, which covers a campaign that never entered a chapter.
Campaign::~Campaign()
{
    m_queue.EmptyAndDelete();
    m_triggers.EmptyAndDelete();
    delete m_scriptSystem;
}

// The queue owns the command until Update removes it, runs it and deletes it. The returned pointer
// is only for filling in fields before that frame.
CampaignCommand* Campaign::Queue(int type)
{
    auto* command = new CampaignCommand(type);
    m_queue.PutDataAtEnd(command);
    return command;
}

void Campaign::Queue_SetChapter(const std::string& chapter)
{
    Queue(CampaignCommand::TypeSetChapter)->m_name = chapter;
}

void Campaign::Queue_RunCutscene(const std::string& cutscene)
{
    Queue(CampaignCommand::TypeRunCutscene)->m_name = cutscene;
}

void Campaign::Queue_SetMap(const std::string& map)
{
    Queue(CampaignCommand::TypeSetMap)->m_name = map;
}

void Campaign::Queue_SaveMap(const std::string& map)
{
    Queue(CampaignCommand::TypeSaveMap)->m_name = map;
}

void Campaign::Queue_AdviserSay(int adviser, const std::string& textKey)
{
    // The adviser goes in m_argA and the text key in m_name.
    CampaignCommand* command = Queue(CampaignCommand::TypeAdviserSay);
    command->m_argA = adviser;
    command->m_name = textKey;
}

void Campaign::Queue_AdviserIncoming(int adviser)
{
    // An incoming call is a speech with the text key "Incoming"; InCutscene treats it specially.
    Queue_AdviserSay(adviser, "Incoming");
}

void Campaign::Queue_CamMove(int x1, int y1, int x2, int y2, float zoomOut, float duration, bool wait)
{
    CampaignCommand* command = Queue(CampaignCommand::TypeCamMove);
    command->m_x1 = x1;
    command->m_y1 = y1;
    command->m_x2 = x2;
    command->m_y2 = y2;
    // The zoom-out amount travels in m_value.
    command->m_value = zoomOut;
    command->m_duration = duration;
    command->m_wait = wait;
}

void Campaign::Queue_CamZoom(float factor, float duration, bool wait)
{
    CampaignCommand* command = Queue(CampaignCommand::TypeCamZoom);
    command->m_value = factor;
    command->m_duration = duration;
    command->m_wait = wait;
}

void Campaign::Queue_CamTrack(const std::string& object, float zoom, bool wait)
{
    CampaignCommand* command = Queue(CampaignCommand::TypeCamTrack);
    command->m_name = object;
    command->m_value = zoom;
    command->m_wait = wait;
}

void Campaign::Queue_CamMoveToObject(const std::string& object, float duration, float zoomFactor, bool wait)
{
    CampaignCommand* command = Queue(CampaignCommand::TypeCamMoveToObject);
    command->m_name = object;
    command->m_duration = duration;
    command->m_value = zoomFactor;
    command->m_wait = wait;
}

void Campaign::Queue_CamWait()
{
    Queue(CampaignCommand::TypeCamWait);
}

void Campaign::Queue_Unlock(int category, int index)
{
    CampaignCommand* command = Queue(CampaignCommand::TypeUnlock);
    command->m_argA = category;
    command->m_argB = index;
}

void Campaign::Queue_ToggleRender(const std::string& what, bool on)
{
    CampaignCommand* command = Queue(CampaignCommand::TypeToggleRender);
    command->m_name = what;
    command->m_argA = on ? 1 : 0;
}

void Campaign::Queue_Polaroid(const std::string& name, const std::string& image, int x, int y, float sizeFrom,
                              float sizeTo)
{
    CampaignCommand* command = Queue(CampaignCommand::TypePolaroid);
    command->m_name = name;
    command->m_text = image;
    command->m_x1 = x;
    command->m_y1 = y;
    // The sizes are truncated to whole numbers: 1.75 becomes 1.
    command->m_x2 = static_cast<int>(sizeFrom);
    command->m_y2 = static_cast<int>(sizeTo);
}

void Campaign::Queue_HideArea(const std::string& name, int x1, int y1, int x2, int y2)
{
    CampaignCommand* command = Queue(CampaignCommand::TypeHideArea);
    command->m_name = name;
    command->m_x1 = x1;
    command->m_y1 = y1;
    command->m_x2 = x2;
    command->m_y2 = y2;
}

void Campaign::Queue_Power(const std::string& object, bool on)
{
    CampaignCommand* command = Queue(CampaignCommand::TypePower);
    command->m_name = object;
    command->m_argA = on ? 1 : 0;
}

void Campaign::Queue_Fade(const Colour& colour, float duration, bool wait)
{
    CampaignCommand* command = Queue(CampaignCommand::TypeFade);
    command->m_colour = colour;
    command->m_duration = duration;
    command->m_wait = wait;
}

void Campaign::Queue_SendEntityToRoom(const std::string& entity, const std::string& room, float speed)
{
    CampaignCommand* command = Queue(CampaignCommand::TypeSendEntityToRoom);
    command->m_name = entity;
    command->m_text = room;
    command->m_value = speed;
}

// The target is the middle of the cell.
void Campaign::Queue_SendEntityToPos(const std::string& entity, float x, float y, float facingX, float facingY,
                                     float speed)
{
    // Positions are stored in hundredths after adding half a cell. For example x=3, y=7 gives
    // m_x1=350 and m_y1=750, and a facing of (0.5, 0) gives m_x2=50, m_y2=0.
    CampaignCommand* command = Queue(CampaignCommand::TypeSendEntityToPos);
    command->m_name = entity;
    command->m_x1 = InHundredths(x + 0.5f);
    command->m_y1 = InHundredths(y + 0.5f);
    command->m_x2 = InHundredths(facingX);
    command->m_y2 = InHundredths(facingY);
    command->m_value = speed;
}

void Campaign::Queue_SendEntityToObject(const std::string& entity, const std::string& object, float speed)
{
    CampaignCommand* command = Queue(CampaignCommand::TypeSendEntityToObject);
    command->m_name = entity;
    command->m_text = object;
    command->m_value = speed;
}

void Campaign::Queue_SetFlag(const std::string& entity, const std::string& flag, bool value)
{
    CampaignCommand* command = Queue(CampaignCommand::TypeSetFlag);
    command->m_name = entity;
    command->m_text = flag;
    command->m_argA = value ? 1 : 0;
}

void Campaign::Queue_SetSprite(const std::string& object, const std::string& sprite)
{
    CampaignCommand* command = Queue(CampaignCommand::TypeSetSprite);
    command->m_name = object;
    command->m_text = sprite;
}

void Campaign::Queue_SoundEvent(const std::string& objectType, const std::string& event)
{
    CampaignCommand* command = Queue(CampaignCommand::TypeSoundEvent);
    command->m_name = objectType;
    command->m_text = event;
}

void Campaign::Queue_StopSound(const std::string& objectType, const std::string& event)
{
    CampaignCommand* command = Queue(CampaignCommand::TypeStopSound);
    command->m_name = objectType;
    command->m_text = event;
}

void Campaign::Queue_Pause(float seconds)
{
    Queue(CampaignCommand::TypePause)->m_duration = seconds;
}

void Campaign::Queue_Delivery(const std::string& objectType, int quantity, const std::string& label)
{
    CampaignCommand* command = Queue(CampaignCommand::TypeDelivery);
    command->m_name = objectType;
    command->m_argA = quantity;
    command->m_text = label;
}

void Campaign::Queue_Misconduct(int x1, int y1, int x2, int y2, const std::string& misconduct)
{
    CampaignCommand* command = Queue(CampaignCommand::TypeMisconduct);
    command->m_x1 = x1;
    command->m_y1 = y1;
    command->m_x2 = x2;
    command->m_y2 = y2;
    command->m_name = misconduct;
}

void Campaign::Queue_Spawn(const std::string& type, const std::string& name, int x, int y)
{
    CampaignCommand* command = Queue(CampaignCommand::TypeSpawn);
    command->m_name = type;
    command->m_text = name;
    command->m_x1 = x;
    command->m_y1 = y;
}

void Campaign::Queue_SpawnPrisoners(int x1, int y1, int x2, int y2, const std::string& category)
{
    CampaignCommand* command = Queue(CampaignCommand::TypeSpawnPrisoners);
    command->m_x1 = x1;
    command->m_y1 = y1;
    command->m_x2 = x2;
    command->m_y2 = y2;
    command->m_name = category;
}

void Campaign::Queue_SpawnDecal(const Vector2& position, float size, const WorldPosition& sourceCell,
                                const WorldPosition& sourceSize)
{
    CampaignCommand* command = Queue(CampaignCommand::TypeSpawnDecal);
    // The decal's position goes in m_argA and m_argB in hundredths, its size in m_value, and its
    // source cell and size in the m_x and m_y fields.
    command->m_argA = InHundredths(position.x);
    command->m_argB = InHundredths(position.y);
    command->m_value = size;
    command->m_x1 = sourceCell.x;
    command->m_y1 = sourceCell.y;
    command->m_x2 = sourceSize.x;
    command->m_y2 = sourceSize.y;
}

void Campaign::Queue_Damage(const std::string& object, float amount, const std::string& attacker)
{
    CampaignCommand* command = Queue(CampaignCommand::TypeDamage);
    command->m_name = object;
    command->m_value = amount;
    command->m_text = attacker;
}

void Campaign::Queue_GiveEquipment(const std::string& entity, const std::string& equipment)
{
    CampaignCommand* command = Queue(CampaignCommand::TypeGiveEquipment);
    command->m_name = entity;
    command->m_text = equipment;
}

void Campaign::Queue_Pickup(const std::string& entity, const std::string& object)
{
    CampaignCommand* command = Queue(CampaignCommand::TypePickup);
    command->m_name = entity;
    command->m_text = object;
}

void Campaign::Queue_GameOver()
{
    Queue(CampaignCommand::TypeGameOver);
}

Objective* Campaign::Queue_CreateObjective(const std::string& name)
{
    // The objective is built now and returned so the caller can fill it in before the command
    // runs; it travels in m_object.
    auto* objective = new Objective;
    objective->m_name = name;
    Queue(CampaignCommand::TypeCreateObjective)->m_object = objective;
    return objective;
}

CampaignTrigger* Campaign::Queue_CreateTrigger(const std::string& name)
{
    // Returned for the caller to set up. The trigger reaches m_triggers only when RunCommand runs
    // this command.
    auto* trigger = new CampaignTrigger(name);
    Queue(CampaignCommand::TypeCreateTrigger)->m_object = trigger;
    return trigger;
}

// Each frame checks the holds in order: camera move, speech, fade, unlock notice, pause. It then
// runs at most one command, and updates triggers only when the queue is empty.
void Campaign::Update(float)
{
    ProfileObject profile("Campaign");

    if (m_cameraMove)
    {
        // A click skips only a move that waits; a move that doesn't wait runs on.
        if (m_cameraMove->m_wait && g_inputManager && g_inputManager->m_lmbClicked)
        {
            SkipCameraMove();
            return;
        }
        if (m_cameraMove->IsTrack())
            UpdateCameraTrack();
        else
            UpdateCameraMove();
        // Checked again, since the move may be gone after its update. Only a move that still
        // exists and waits holds the frame.
        if (m_cameraMove && m_cameraMove->m_wait)
            return;
    }

    // Only the player's click ends a speech.
    if (m_speech)
        return;

    if (m_fade)
    {
        // The frame in which a waiting fade ends still holds the queue.
        const bool wait = m_fade->m_wait;
        // The wait flag is read before UpdateFade, which may end the fade.
        UpdateFade();
        if (wait)
            return;
    }

    // The notice holds everything behind it, triggers and the end of a move
    // too, but a run of unlocks, whose cards gather on it.
    if (m_unlocks.UnlocksOnScreen() &&
        (m_queue.Size() == 0 || m_queue.GetData(0)->m_type != CampaignCommand::TypeUnlock))
        return;

    // No command runs in the frame in which a pause ends.
    if (m_pauseUntil > 0.0f)
    {
        // -1 marks that no pause is pending; any positive value is the clock time at which the
        // pause ends.
        if (m_clock() >= m_pauseUntil)
            m_pauseUntil = -1.0f;
        return;
    }

    if (m_queue.Size() > 0)
    {
        // The command leaves the queue before it runs and is deleted after, so while a handler
        // works the queue holds only the commands still to come.
        CampaignCommand* command = m_queue.GetData(0);
        m_queue.RemoveData(0);
        RunCommand(command);
        delete command;
        return;
    }

    // A move that does not wait lasts only while commands follow it.
    ClearCameraMove();
    // Triggers are checked only after everything queued has run and nothing holds the frame.
    UpdateTriggers();
}

// Dispatches only; Update owns and deletes the command afterwards.
void Campaign::RunCommand(CampaignCommand* command)
{
    switch (command->m_type)
    {
    case CampaignCommand::TypeSetChapter:
        Run_SetChapter(command);
        break;
    case CampaignCommand::TypeRunCutscene:
        Run_RunCutscene(command);
        break;
    case CampaignCommand::TypePause:
        Run_Pause(command);
        break;
    case CampaignCommand::TypeCamMove:
        Run_CamMove(command);
        break;
    case CampaignCommand::TypeCamZoom:
        Run_CamZoom(command);
        break;
    case CampaignCommand::TypeCamTrack:
        Run_CamTrack(command);
        break;
    case CampaignCommand::TypeCamMoveToObject:
        Run_CamMoveToObject(command);
        break;
    case CampaignCommand::TypeCamWait:
        Run_CamWait();
        break;
    case CampaignCommand::TypeAdviserSay:
        Run_AdviserSay(command);
        break;
    case CampaignCommand::TypeFade:
        Run_Fade(command);
        break;
    case CampaignCommand::TypeSetMap:
        Run_SetMap(command);
        break;
    case CampaignCommand::TypeSaveMap:
        Run_SaveMap(command);
        break;
    case CampaignCommand::TypeCreateObjective:
        Run_CreateObjectives(command);
        break;
    case CampaignCommand::TypeCreateTrigger:
        // m_object is cleared once the trigger moves into m_triggers, which the destructor empties
        // and deletes.
        m_triggers.PutDataAtEnd(static_cast<CampaignTrigger*>(command->m_object));
        command->m_object = nullptr;
        break;
    case CampaignCommand::TypeUnlock:
        Run_Unlock(command);
        break;
    case CampaignCommand::TypeToggleRender:
        Run_ToggleRender(command);
        break;
    case CampaignCommand::TypePolaroid:
        Run_Polaroid(command);
        break;
    case CampaignCommand::TypeHideArea:
        Run_HideArea(command);
        break;
    case CampaignCommand::TypePower:
        Run_Power(command);
        break;
    case CampaignCommand::TypeSendEntityToRoom:
        Run_SendEntityToRoom(command);
        break;
    case CampaignCommand::TypeSendEntityToPos:
        Run_SendEntityToPos(command);
        break;
    case CampaignCommand::TypeSendEntityToObject:
        Run_SendEntityToObject(command);
        break;
    case CampaignCommand::TypeSetFlag:
        Run_SetFlag(command);
        break;
    case CampaignCommand::TypeSetSprite:
        Run_SetSprite(command);
        break;
    case CampaignCommand::TypeSoundEvent:
        Run_SoundEvent(command);
        break;
    case CampaignCommand::TypeStopSound:
        Run_StopSound(command);
        break;
    case CampaignCommand::TypeDelivery:
        Run_Delivery(command);
        break;
    case CampaignCommand::TypeMisconduct:
        Run_Misconduct(command);
        break;
    case CampaignCommand::TypeSpawn:
        Run_Spawn(command);
        break;
    case CampaignCommand::TypeSpawnPrisoners:
        Run_SpawnPrisoners(command);
        break;
    case CampaignCommand::TypeSpawnDecal:
        Run_SpawnDecal(command);
        break;
    case CampaignCommand::TypeDamage:
        Run_Damage(command);
        break;
    case CampaignCommand::TypeGiveEquipment:
        Run_GiveEquipment(command);
        break;
    case CampaignCommand::TypePickup:
        Run_Pickup(command);
        break;
    case CampaignCommand::TypeGameOver:
        Run_GameOver(command);
        break;
    default:
        // A known type without a handler is logged by name, anything outside the range as
        // unrecognised; both are discarded.
        if (command->m_type > CampaignCommand::TypeNone && command->m_type < CampaignCommand::NumTypes)
            AppDebugOut("Campaign : the %s command has no effect yet, discarding\n",
                        CampaignCommand::GetTypeName(command->m_type));
        else
            AppDebugOut("Campaign warning : Unrecognised queued command, discarding\n");
        break;
    }
}

void Campaign::Run_SetChapter(CampaignCommand* command)
{
    // Asking for the current chapter again does nothing: the scripts aren't reloaded and
    // BeginChapter isn't called twice. The comparison is case-sensitive.
    if (command->m_name == m_chapter)
        return;
    EnterChapter(command->m_name);
    CallChapterFunction(kBeginChapter);
}

void Campaign::Run_RunCutscene(CampaignCommand* command)
{
    CampaignCutscene cutscene = GetCutscene(command->m_name);
    // An unknown name yields row 0 and is ignored.
    if (cutscene.m_name == s_cutscenes[0].m_name)
        return;
    AppDebugOut("Running cutscene '%s'\n", cutscene.m_name.c_str());
    // The chapter is entered only when it differs from the current one, so a cutscene in the
    // current chapter keeps its script state. BeginChapter is not called on this path.
    if (cutscene.m_chapter != m_chapter)
        EnterChapter(cutscene.m_chapter);
    CallChapterFunction(cutscene.m_functionName);
}

// Discards the polaroids and the whole previous script system, then builds a new one, initialises
// it and parses the chapter's folder, in that order.
void Campaign::EnterChapter(const std::string& chapter)
{
    AppDebugOut("Campaign chapter set to '%s'\n", chapter.c_str());
    m_chapter = chapter;
    m_polaroids.clear();
    delete m_scriptSystem;
    m_scriptSystem = new ScriptSystem;
    m_scriptSystem->Initialise();
    m_scriptSystem->ParseAllScripts(GetChapterFolder(chapter));
}

// A chapter folder that is missing or broken is bad data, not a broken
// program: the player keeps a running game and the log says why.
void Campaign::CallChapterFunction(const std::string& function)
{
    if (!m_scriptSystem->CallFunction(function))
        AppDebugOut("Campaign ERROR : chapter '%s' has no script function '%s'\n", m_chapter.c_str(),
                    function.c_str());
}

// True while anything is queued or holding the queue. A ringing call alone does not count.
bool Campaign::InCutscene() const
{
    // The call only rings: the player plays on until he answers it.
    if (m_speech && m_speech->IsIncoming())
        return false;
    return m_queue.Size() > 0 || m_cameraMove || m_speech || m_pauseUntil > 0.0f || m_unlocks.UnlocksOnScreen();
}

void Campaign::Render()
{
    if (m_fade)
        RenderFade();
    if (m_speech)
        RenderAdviser();
    m_unlocks.Render();
}

Adviser Campaign::GetAdviser(int i)
{
    return RowOrNone(s_advisers, i);
}

CampaignChapter Campaign::GetChapter(int i)
{
    return RowOrNone(s_chapters, i);
}

CampaignCutscene Campaign::GetCutscene(int i)
{
    return RowOrNone(s_cutscenes, i);
}

// Exact, case-sensitive name match; an unknown name returns row 0, "None".
CampaignCutscene Campaign::GetCutscene(const std::string& name)
{
    for (const CampaignCutscene& cutscene : s_cutscenes)
    {
        if (cutscene.m_name == name)
            return cutscene;
    }
    return s_cutscenes[0];
}

// Unlike GetCutscene by name, this ignores case; it returns -1 for an unknown id.
int Campaign::GetAdviserId(const std::string& id)
{
    return FindIdIgnoringCase(s_advisers, id);
}

int Campaign::GetChapterId(const std::string& id)
{
    return FindIdIgnoringCase(s_chapters, id);
}

// Matches the chapter against the existing folders ignoring case and returns the folder's own
// spelling. Chapter "deathrow" with a folder "DeathRow" gives "data/campaign/DeathRow/". With no
// match, the path is built from the chapter as given.
std::string Campaign::GetChapterFolder(const std::string& chapter)
{
    // The unique_ptr deletes the returned list when the function returns.
    std::unique_ptr<LList<std::string>> folders(ListSubDirectoryNames(kChapterFolder));
    for (int i = 0; i < folders->Size(); ++i)
    {
        if (stricmp(folders->GetData(i), chapter) == 0)
            return kChapterFolder + folders->GetData(i) + "/";
    }
    return kChapterFolder + chapter + "/";
}
