#pragma once

#include <memory>
#include <string>
#include <vector>

#include "campaign_hidden_area.h"
#include "campaign_polaroid.h"
#include "tosser/llist.h"
#include "unlock_system.h"

class AdviserSpeech;
class CampaignCameraMove;
class CampaignCommand;
class CampaignFade;
class CampaignTrigger;
class Colour;
class Objective;
class ScriptSystem;
class Vector2;
class Vector3;
struct WorldPosition;

// A character who speaks in campaign scenes, with the portrait shown above
// the speech.
struct Adviser
{
    std::string m_id;
    std::string m_portrait;
};

// A chapter of the campaign; its id names its folder under "data/campaign/".
struct CampaignChapter
{
    std::string m_id;
    std::string m_image;
};

// A scene of a chapter that the front end can play on its own: the script
// function of that chapter that stages it.
struct CampaignCutscene
{
    std::string m_name;
    std::string m_chapter;
    std::string m_functionName;
    std::string m_image;
};

// The running scripted campaign, owned by the application. Scripts and the
// front end never act on the world directly: every request joins the
// command queue, and Update runs at most one command per frame, in order,
// unless something holds the queue.
class Campaign
{
public:
    static constexpr int NumAdvisers = 18;
    static constexpr int NumChapters = 8;
    static constexpr int NumCutscenes = 7;
    static constexpr float TriggerDelaySeconds = 3.0f;

    explicit Campaign(const std::string& profile);
    // Frees the queued commands with what they carry, the triggers and the
    // chapter's script system.
    ~Campaign();
    Campaign(const Campaign&) = delete;
    Campaign& operator=(const Campaign&) = delete;

    // Each appends one command and returns at once; none checks its
    // arguments, which the command's handler does when it runs.
    void Queue_SetChapter(const std::string& chapter);
    void Queue_RunCutscene(const std::string& cutscene);
    void Queue_SetMap(const std::string& map);
    void Queue_SaveMap(const std::string& map);
    void Queue_AdviserSay(int adviser, const std::string& textKey);
    void Queue_AdviserIncoming(int adviser);
    void Queue_CamMove(int x1, int y1, int x2, int y2, float zoomOut, float duration, bool wait);
    void Queue_CamZoom(float factor, float duration, bool wait);
    void Queue_CamTrack(const std::string& object, float zoom, bool wait);
    void Queue_CamMoveToObject(const std::string& object, float duration, float zoomFactor, bool wait);
    void Queue_CamWait();
    void Queue_Unlock(int category, int index);
    void Queue_ToggleRender(const std::string& what, bool on);
    void Queue_Polaroid(const std::string& name, const std::string& image, int x, int y, float sizeFrom,
                        float sizeTo);
    void Queue_HideArea(const std::string& name, int x1, int y1, int x2, int y2);
    void Queue_Power(const std::string& object, bool on);
    void Queue_Fade(const Colour& colour, float duration, bool wait);
    void Queue_SendEntityToRoom(const std::string& entity, const std::string& room, float speed);
    void Queue_SendEntityToPos(const std::string& entity, float x, float y, float facingX, float facingY,
                               float speed);
    void Queue_SendEntityToObject(const std::string& entity, const std::string& object, float speed);
    void Queue_SetFlag(const std::string& entity, const std::string& flag, bool value);
    void Queue_SetSprite(const std::string& object, const std::string& sprite);
    void Queue_SoundEvent(const std::string& objectType, const std::string& event);
    void Queue_StopSound(const std::string& objectType, const std::string& event);
    void Queue_Pause(float seconds);
    void Queue_Delivery(const std::string& objectType, int quantity, const std::string& label);
    void Queue_Misconduct(int x1, int y1, int x2, int y2, const std::string& misconduct);
    void Queue_Spawn(const std::string& type, const std::string& name, int x, int y);
    void Queue_SpawnPrisoners(int x1, int y1, int x2, int y2, const std::string& category);
    void Queue_SpawnDecal(const Vector2& position, float size, const WorldPosition& sourceCell,
                          const WorldPosition& sourceSize);
    void Queue_Damage(const std::string& object, float amount, const std::string& attacker);
    void Queue_GiveEquipment(const std::string& entity, const std::string& equipment);
    void Queue_Pickup(const std::string& entity, const std::string& object);
    void Queue_GameOver();
    // The new objective, to be filled in before its command registers it
    // with the world's objective system.
    Objective* Queue_CreateObjective(const std::string& name);
    // The new trigger, to be filled in before its command registers it.
    CampaignTrigger* Queue_CreateTrigger(const std::string& name);

    // Once per frame, first in the application's update; dt is not used.
    void Update(float dt);
    void RunCommand(CampaignCommand* command);
    // Once all the trigger's objectives are completed and stay so for
    // TriggerDelaySeconds, deletes or resets them and calls the chapter's
    // function of the trigger's name; true when it fired.
    bool UpdateTrigger(CampaignTrigger* trigger);

    // Whether a scripted scene holds the player: commands are waiting, or a
    // camera move, a pause or an adviser's line runs. A fade alone, or a
    // call still ringing, holds no one.
    bool InCutscene() const;
    // Whether a scripted camera move or track holds the view.
    bool InCutsceneCamera() const { return m_cameraMove != nullptr; }
    // The screen overlays, over the dialog windows.
    void Render();
    // The hidden areas, then the photos, in world space.
    void RenderInWorld();
    // Whether the mouse is over the incoming-call notice, which then takes
    // the clicks.
    bool MouseInAdviser() const;
    // Takes the speech or notice off the screen.
    void ClearAdviser();

    // Rows of the fixed tables; an index out of range gives row 0, "None".
    static Adviser GetAdviser(int i);
    static CampaignChapter GetChapter(int i);
    static CampaignCutscene GetCutscene(int i);
    // Case counts here, unlike the id lookups.
    static CampaignCutscene GetCutscene(const std::string& name);
    // The first row whose id matches without regard to case; -1 for none.
    static int GetAdviserId(const std::string& id);
    static int GetChapterId(const std::string& id);
    // The chapter's folder under "data/campaign/", ending in "/", found
    // without regard to the case of the name as chapter ids are.
    static std::string GetChapterFolder(const std::string& chapter);
    // Map names come from chapter scripts: only a name without folders may
    // become a file of the profile or chapter folder.
    static bool IsPlainMapName(const std::string& map);

    std::string m_profile;
    std::string m_chapter;
    std::string m_map;
    // The current chapter's; null until a chapter is set.
    ScriptSystem* m_scriptSystem = nullptr;
    // At most one each; null when none runs.
    std::unique_ptr<CampaignCameraMove> m_cameraMove;
    std::unique_ptr<CampaignFade> m_fade;
    // The adviser's line or call on screen; null when none.
    std::unique_ptr<AdviserSpeech> m_speech;
    // Where the incoming notice's ring cycle was at its last drawing; -1
    // before the first, so the first ring waits for the cycle to wrap.
    float m_incomingPhase = -1.0f;
    // Seconds of m_clock at which a pause ends; -1 while none runs.
    float m_pauseUntil = -1.0f;
    LList<CampaignCommand*> m_queue;
    LList<CampaignTrigger*> m_triggers;
    UnlockSystem m_unlocks;
    // Kept for the whole campaign; drawn over the world.
    std::vector<CampaignHiddenArea> m_hiddenAreas;
    // Shown in list order, the later over the earlier; a chapter or map
    // change takes them all away.
    std::vector<CampaignPolaroid> m_polaroids;
    // Campaign timings run on real time; tests set a clock of their own.
    double (*m_clock)();

private:
    CampaignCommand* Queue(int type);
    // Camera, fade and pause commands and their frame steps.
    void Run_CamMove(CampaignCommand* command);
    void Run_CamZoom(CampaignCommand* command);
    void Run_CamTrack(CampaignCommand* command);
    void Run_CamMoveToObject(CampaignCommand* command);
    void Run_CamWait();
    // A flight to the target over the command's duration and with its wait
    // flag, or a jump there when the duration is next to nothing.
    void StartCameraMove(const Vector3& target, const CampaignCommand& command, float zoomOut);
    void UpdateCameraMove();
    void UpdateCameraTrack();
    // Lands a move on its target at once; a track just ends.
    void SkipCameraMove();
    // Leaves the camera where it is.
    void ClearCameraMove();
    void Run_Fade(CampaignCommand* command);
    void UpdateFade();
    void RenderFade() const;
    void ClearFade();
    void Run_AdviserSay(CampaignCommand* command);
    // Draw the speech or the notice and take the player's click on it.
    void RenderAdviser();
    void RenderAdviserIncoming();
    void Run_SetChapter(CampaignCommand* command);
    void Run_RunCutscene(CampaignCommand* command);
    void Run_Pause(CampaignCommand* command);
    void Run_SetMap(CampaignCommand* command);
    void Run_SaveMap(CampaignCommand* command);
    // A run of CreateObjective commands at the head of the queue, registered
    // together so that no parent stands a world tick without its children.
    void Run_CreateObjectives(CampaignCommand* first);
    void UpdateTriggers();
    // The world commands (campaign_world_commands.cpp).
    void Run_Unlock(CampaignCommand* command);
    void Run_ToggleRender(CampaignCommand* command);
    void Run_HideArea(CampaignCommand* command);
    // Shows, moves or hides photos (campaign_polaroids.cpp).
    void Run_Polaroid(CampaignCommand* command);
    void Run_Power(CampaignCommand* command);
    void Run_SendEntityToRoom(CampaignCommand* command);
    void Run_SendEntityToPos(CampaignCommand* command);
    void Run_SendEntityToObject(CampaignCommand* command);
    void Run_SetFlag(CampaignCommand* command);
    void Run_SetSprite(CampaignCommand* command);
    void Run_SoundEvent(CampaignCommand* command);
    void Run_StopSound(CampaignCommand* command);
    void Run_Delivery(CampaignCommand* command);
    void Run_Misconduct(CampaignCommand* command);
    void Run_Spawn(CampaignCommand* command);
    void Run_SpawnPrisoners(CampaignCommand* command);
    void Run_SpawnDecal(CampaignCommand* command);
    void Run_Damage(CampaignCommand* command);
    void Run_GiveEquipment(CampaignCommand* command);
    void Run_Pickup(CampaignCommand* command);
    void Run_GameOver(CampaignCommand* command);
    // Makes a fresh script system and runs every script of the chapter.
    void EnterChapter(const std::string& chapter);
    // A chapter's entry function or a cutscene's function; one that is
    // missing is logged and the campaign goes on.
    void CallChapterFunction(const std::string& function);
};
