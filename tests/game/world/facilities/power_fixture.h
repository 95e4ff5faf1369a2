#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "debug/slice_clock.h"
#include "navigation_fixture.h"
#include "sound/sound_fixture.h"
#include "world/facilities/electrical.h"
#include "world/facilities/power_source.h"
#include "world/facilities/power_system.h"

// A clock that moves on by a small step at every reading, so that a frame's
// slice holds the same few passes of the flood on every machine, and by a
// whole frame when the test says so.
class PowerClock : public SliceClock
{
public:
    static constexpr double StepPerReading = 0.0001;

    double Now() override
    {
        m_now += StepPerReading;
        return m_now;
    }
    void Advance(double seconds) { m_now += seconds; }

private:
    // Past the first broadcast's second, so the first frame starts one.
    double m_now = 10.0;
};

// A recording sound system that knows a few events of one object type (the
// switch sounds unless told) and hears the objects it is told of. The sounds are polyphonic, so that
// each object's sound is its own; the system is never advanced, so every
// sound started and not stopped is still there to count.
class SoundSpy
{
public:
    void Start(const std::string& type, std::initializer_list<const char*> events = {"SwitchOn", "SwitchOff"})
    {
        m_type = type;
        m_sound.Start(&m_game);
        m_sound.m_samples->AddSample("hum", 1, 1000, 1000);
        g_soundSystem->GetBlueprints().ClearAll();
        std::string design = "OBJECT " + type + "\n";
        for (const char* event : events)
            design += std::string(" EVENT ") + event + "\n  SOUNDNAME hum\n  INSTANCETYPE 0\n END\n";
        ReadDesign(g_soundSystem->GetBlueprints(), design + "END\n");
    }
    void Stop() { m_sound.Stop(); }
    void Hear(const WorldObject& object)
    {
        m_game.Place(object.GetSoundObjectId(), m_type, Vector3(object.m_pos.x, object.m_pos.y, 0.0f));
    }
    // Sounds of the event started on any object and not stopped since.
    int Played(const char* event) const
    {
        return g_soundSystem->NumInstances(SoundObjectId(), (m_type + " " + event).c_str());
    }

private:
    std::string m_type;
    TestGame m_game;
    RecordingSoundSystem m_sound;
};

// Electricity on, a stepped broadcast clock, and a station on the left whose
// cable runs east along row CableY to a closed indoor room of concrete floor.
class PowerFixture : public NavigationFixture
{
protected:
    static constexpr float kDt = 1.0f / 30.0f;
    static constexpr int kWorldWidth = 60;
    static constexpr int kWorldHeight = 20;
    // The station's footprint is cells 6..9 by 7..9; the cell right of its
    // middle row, (10, 8), carries cable.
    static constexpr float kStationX = 8.0f;
    static constexpr float kStationY = 8.5f;
    static constexpr int kCableY = 8;
    // The room's walls; its floor lies inside them.
    static constexpr int kRoomX0 = 24, kRoomY0 = 3, kRoomX1 = 50, kRoomY1 = 13;
    static constexpr int kMaxFrames = 3000;

    void SetUp() override
    {
        NavigationFixture::SetUp();
        MakeWorld(kWorldWidth, kWorldHeight);
        m_world->m_enabledElectricity = true;
        Power().SetClock(m_clock);
        IndoorRoom(kRoomX0, kRoomY0, kRoomX1, kRoomY1);
    }

    PowerSystem& Power() { return *m_world->m_powerSystem; }
    PowerSystemCell& Cell(int x, int y) { return Power().GetCell(x, y); }

    // Cable on every cell from (x0, y) to (x1, y).
    void CableRow(int x0, int x1, int y)
    {
        for (int x = x0; x <= x1; ++x)
            Cell(x, y).m_cable = true;
    }

    // Placed, added and installed, as construction does.
    template <class T = Electrical>
    T* Install(int type, float x, float y)
    {
        WorldObject* object = Place(type, x, y);
        object->NotifyInstalled();
        auto* typed = dynamic_cast<T*>(object);
        EXPECT_NE(typed, nullptr) << WorldObject::s_objectNames[type];
        return typed;
    }
    PowerSource* InstallStation(float x = kStationX, float y = kStationY)
    {
        return Install<PowerSource>(WorldObject::TypePowerStation, x, y);
    }
    // A lamp in the middle of the cell.
    Electrical* InstallLight(int x, int y) { return Install(WorldObject::TypeLight, x + 0.5f, y + 0.5f); }

    void Step()
    {
        m_clock.Advance(kDt);
        m_world->Update(kDt);
    }
    void StepSeconds(float seconds)
    {
        for (int i = 0; i < static_cast<int>(seconds / kDt + 0.5f); ++i)
            Step();
    }
    // Frames until the next broadcast has completed; the objects, updated
    // after the network, ask along the new routes in that same frame.
    int CompleteBroadcast()
    {
        const int completed = Power().NumCompletedBroadcasts();
        int frames = 0;
        while (Power().NumCompletedBroadcasts() == completed && frames < kMaxFrames)
        {
            Step();
            ++frames;
        }
        EXPECT_LT(frames, kMaxFrames) << "no broadcast completed";
        return frames;
    }

    PowerClock m_clock;
};
