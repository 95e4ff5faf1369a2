#pragma once

#include <string>

#include "math/colour.h"

// One request of a chapter script or the front end, queued on the campaign
// and run in a later frame. Each type uses only some of the fields.
class CampaignCommand
{
public:
    enum
    {
        TypeNone,
        TypeSetChapter,
        TypeRunCutscene,
        TypeSetMap,
        TypeSaveMap,
        TypeAdviserSay,
        TypeCamMove,
        TypeCamZoom,
        TypeCamTrack,
        TypeCamMoveToObject,
        TypeCamWait,
        TypeUnlock,
        TypeToggleRender,
        TypePolaroid,
        TypeHideArea,
        TypePower,
        TypeFade,
        TypeSendEntityToRoom,
        TypeSendEntityToPos,
        TypeSendEntityToObject,
        TypeSetFlag,
        TypeSetSprite,
        TypeSoundEvent,
        TypeStopSound,
        TypePause,
        TypeDelivery,
        TypeMisconduct,
        TypeSpawn,
        TypeSpawnPrisoners,
        TypeSpawnDecal,
        TypeDamage,
        TypeGiveEquipment,
        TypePickup,
        TypeCreateObjective,
        TypeCreateTrigger,
        TypeGameOver,
        NumTypes
    };

    explicit CampaignCommand(int type) : m_type(type) {}
    // Frees the objective or trigger the command still carries.
    ~CampaignCommand();
    CampaignCommand(const CampaignCommand&) = delete;
    CampaignCommand& operator=(const CampaignCommand&) = delete;

    // The type's name for the log; "Unknown" outside 1 to NumTypes - 1.
    static const char* GetTypeName(int type);

    int m_type;
    int m_argA = -1;
    int m_argB = -1;
    float m_value = 0.0f;
    std::string m_name;
    std::string m_text;
    float m_duration = -1.0f;
    bool m_wait = true;
    int m_x1 = -1;
    int m_y1 = -1;
    int m_x2 = -1;
    int m_y2 = -1;
    Colour m_colour;
    // The object a CreateObjective or CreateTrigger command registers when
    // it runs; owned by the command until then.
    void* m_object = nullptr;
};
