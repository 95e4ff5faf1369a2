/*
 * Checks the joypad layer from button names up to the manager. A JoypadInstance turns the
 * difference between m_buttons and m_previousButtons into InputEvents when GenerateEvents runs.
 * JoypadManager keeps pads by port and hands their events out in port order. On Advance it runs
 * its drivers and clears the events. A driver must copy current button states into the previous
 * ones each frame, and ScriptedDriver does that so held buttons stop producing events.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gucci/joypad.h"
#include "gucci/joypad_manager.h"

TEST(JoypadButtonTest, NamesAndIndices)
{
    EXPECT_EQ(JoypadButton::GetButtonName(0), U"FaceLeft");
    EXPECT_EQ(JoypadButton::GetButtonName(JoypadButton::Guide), U"Guide");
    // Name lookup is exact and case-sensitive, so "start" and the empty name both give -1.
    EXPECT_EQ(JoypadButton::GetButtonIndex(U"Start"), 14);
    EXPECT_EQ(JoypadButton::GetButtonIndex(U"start"), -1);
    EXPECT_EQ(JoypadButton::GetButtonIndex(U""), -1);
    // An index equal to NumButtons is one past the last button and fails the range assertion.
    EXPECT_DEATH(JoypadButton::GetButtonName(JoypadButton::NumButtons), "index >= 0 && index < NumButtons");
}

namespace
{
// Builds a pad on the heap, already bound to a port; the tests delete only a pad the manager
// refused and leave added ones to it.
JoypadInstance* MakePad(int port)
{
    auto* pad = new JoypadInstance();
    pad->Initialise(port);
    return pad;
}

// Flattens events to deviceId:type:keyCode strings so a whole list compares in one expectation; in
// these tests type 7 goes with a button newly held and 8 with one let go.
std::vector<std::string> Describe(const LList<InputEvent*>& events)
{
    std::vector<std::string> out;
    for (int i = 0; i < events.Size(); ++i)
        out.push_back(std::to_string(events[i]->m_deviceId) + ":" + std::to_string(events[i]->m_type) + ":" +
                      std::to_string(events[i]->m_keyCode));
    return out;
}

// Stands in for a controller driver: presses what the test asks, then
// generates the events and remembers the states, as a driver must.
class ScriptedDriver : public JoypadDriver
{
public:
    void Initialise() override {}
    void Advance(JoypadManager* manager) override
    {
        ++m_frames;
        // Slots may be empty, so GetJoypad can return null for a port in range.
        for (int p = 0; p < manager->m_joypads.Size(); ++p)
        {
            if (JoypadInstance* pad = manager->GetJoypad(p))
            {
                for (int b = 0; b < JoypadButton::NumButtons; ++b)
                    pad->m_previousButtons[b] = pad->m_buttons[b];
            }
        }
    }
    int m_frames = 0;
};
} // namespace

TEST(JoypadTest, EventsFollowHeldFlagsAtGenerationTime)
{
    JoypadInstance pad;
    pad.Initialise(3);
    pad.m_buttons[JoypadButton::Start].m_held = true;
    pad.m_buttons[JoypadButton::FaceDown].m_held = true;
    pad.m_buttons[JoypadButton::FaceDown].m_held = false;  // pressed and released before generation
    pad.m_previousButtons[JoypadButton::Back].m_held = true;
    // Start is held now but not before, Back was held before but not now, and FaceDown is held
    // neither now nor before, so exactly two events come out in button order: Start (14) then Back
    // (15).
    pad.GenerateEvents();
    EXPECT_EQ(Describe(pad.m_events), (std::vector<std::string>{"3:7:14", "3:8:15"}));
    EXPECT_TRUE(pad.m_buttons[JoypadButton::Start].m_changed);
    EXPECT_FALSE(pad.m_buttons[JoypadButton::FaceDown].m_changed);

    // Advance clears the pad's events.
    pad.Advance();
    EXPECT_EQ(pad.m_events.Size(), 0);
    // The port is bound once; a second Initialise hits the assertion that the port is still -1.
    EXPECT_DEATH(pad.Initialise(4), "m_joypadPortId == -1");
}

TEST(JoypadTest, ManagerCollectsByPortAndRefusesATakenPort)
{
    JoypadManager manager;
    auto* driver = new ScriptedDriver();
    manager.m_drivers.PutDataAtEnd(driver);
    JoypadInstance* pad2 = MakePad(2);
    JoypadInstance* pad0 = MakePad(0);
    manager.AddJoypad(pad2);
    manager.AddJoypad(pad0);

    JoypadInstance* intruder = MakePad(2);
    testing::internal::CaptureStderr();
    manager.AddJoypad(intruder);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "JoypadManager refuses to initialise another controller on port 2\n");
    // The refused pad leaves the first one on port 2 in place.
    EXPECT_EQ(manager.GetJoypad(2), pad2);
    delete intruder;
    // Ports 1 and 7 have no pad, whether the port lies between taken ones or past them.
    EXPECT_EQ(manager.GetJoypad(1), nullptr);
    EXPECT_EQ(manager.GetJoypad(7), nullptr);

    pad2->m_buttons[JoypadButton::DpadUp].m_held = true;
    pad2->GenerateEvents();
    pad0->m_buttons[JoypadButton::FaceLeft].m_held = true;
    pad0->GenerateEvents();

    LList<InputEvent*> all, onlyTwo;
    manager.GetEvents(-1, all);
    manager.GetEvents(2, onlyTwo);
    // Port -1 asks for every pad; pad 0's event comes first although pad 2 generated earlier,
    // because events are collected by port.
    EXPECT_EQ(Describe(all), (std::vector<std::string>{"0:7:0", "2:7:6"}));
    EXPECT_EQ(Describe(onlyTwo), (std::vector<std::string>{"2:7:6"}));

    // The manager runs each driver once per Advance, and the driver's copy of current to previous
    // states is what stops held buttons repeating.
    manager.Advance();
    EXPECT_EQ(driver->m_frames, 1);
    LList<InputEvent*> afterAdvance;
    manager.GetEvents(-1, afterAdvance);
    EXPECT_EQ(afterAdvance.Size(), 0);

    // Held buttons make no new events once the driver has moved them on.
    pad0->GenerateEvents();
    EXPECT_EQ(pad0->m_events.Size(), 0);

    manager.RemoveJoypad(0);
    // Removing a port that has no pad is allowed.
    manager.RemoveJoypad(1);
    EXPECT_EQ(manager.GetJoypad(0), nullptr);
    JoypadInstance* again = MakePad(0);
    manager.AddJoypad(again);
    EXPECT_EQ(manager.GetJoypad(0), again);
}

TEST(JoypadDeathTest, NegativePortIsFatal)
{
    JoypadManager manager;
    JoypadInstance pad;
    // A pad that was never initialised has no port, so the manager's index >= 0 check fails.
    EXPECT_DEATH(manager.AddJoypad(&pad), "index >= 0");
}
