/*
 * Holds the keyboard state in global arrays and builds the table of key names. The InputManager
 * base collects one frame's input between calls to Advance. A platform EventHandler calls
 * PressKey, ReleaseKey and QueueEvent as window events arrive, and sets the button, position and
 * wheel fields. Advance then closes the frame: it publishes the key deltas, computes button edges
 * and mouse velocities, and swaps the pending events into m_events. The state read by the game
 * stays fixed until the next Advance, so all of a frame's events must be fed in before Advance
 * runs.
 */
#include "gucci/input.h"

#include <strings.h>

#include <cstring>

#include "debug/debug_utils.h"
#include "debug/hi_res_time.h"
#include "gucci/key_codes.h"
#include "gucci/window_manager.h"
#include "text/string_utils.h"

// Indexed by key code; PressKey and ReleaseKey are the only writers shown here.
unsigned char g_keys[256];
// Filled only by Advance, from m_keyNewDeltas, so a press shows here for exactly one frame.
unsigned char g_keyDeltas[256];
double g_keyDownTime[256];
InputManager* g_inputManager = nullptr;

namespace
{
struct NamedKey
{
    int code;
    const char* name;
};

// Named codes outside the runs of digits, letters, keypad digits and
// function keys.
constexpr NamedKey s_namedKeys[] = {
    {KEY_BACKSPACE, "BACKSPACE"}, {KEY_TAB, "TAB"},           {KEY_ENTER, "ENTER"},
    {KEY_SHIFT, "SHIFT"},         {KEY_CONTROL, "CONTROL"},   {KEY_ALT, "ALT"},
    {KEY_PAUSE, "PAUSE"},         {KEY_CAPSLOCK, "CAPSLOCK"}, {KEY_ESC, "ESC"},
    {KEY_SPACE, "SPACE"},         {KEY_PGUP, "PGUP"},         {KEY_PGDN, "PGDN"},
    {KEY_END, "END"},             {KEY_HOME, "HOME"},         {KEY_LEFT, "LEFT"},
    {KEY_UP, "UP"},               {KEY_RIGHT, "RIGHT"},       {KEY_DOWN, "DOWN"},
    {KEY_INSERT, "INSERT"},       {KEY_DEL, "DEL"},           {KEY_ASTERISK, "ASTERISK"},
    {KEY_PLUS_PAD, "PLUS_PAD"},   {KEY_MINUS_PAD, "MINUS_PAD"}, {KEY_DEL_PAD, "DEL_PAD"},
    {KEY_SLASH_PAD, "SLASH_PAD"}, {KEY_NUMLOCK, "NUMLOCK"},   {KEY_SCRLOCK, "SCRLOCK"},
    {KEY_COLON, "COLON"},         {KEY_EQUALS, "EQUALS"},     {KEY_COMMA, "COMMA"},
    {KEY_MINUS, "MINUS"},         {KEY_STOP, "STOP"},         {KEY_SLASH, "SLASH"},
    {KEY_QUOTE, "QUOTE"},         {KEY_OPENBRACE, "OPENBRACE"}, {KEY_BACKSLASH, "BACKSLASH"},
    {KEY_CLOSEBRACE, "CLOSEBRACE"}, {KEY_TILDE, "TILDE"},     {KEY_META, "META"},
};

// Later loops overwrite earlier ones, so each code keeps the most specific name: first the generic
// "unknown N", then the shared range names, then the digit, keypad, letter and function-key runs,
// and last the s_namedKeys table, which wins over everything.
std::array<std::string, 256> BuildKeyNames()
{
    std::array<std::string, 256> names;
    // Codes above KEY_LAST_NAMED stay empty strings unless a later loop names them.
    for (int code = 0; code <= KEY_LAST_NAMED; ++code)
        names[code] = ToString("unknown %d", code);
    for (int code = 146; code <= 185; ++code)
        names[code] = "unknown 146-185";
    for (int code = 193; code <= 218; ++code)
        names[code] = "unknown 193-218";
    for (int i = 0; i <= 9; ++i)
    {
        names[KEY_0 + i] = std::to_string(i);
        names[KEY_0_PAD + i] = ToString("%d_PAD", i);
    }
    for (int i = 0; i < 26; ++i)
        names[KEY_A + i] = std::string(1, static_cast<char>('A' + i));
    for (int i = 0; i < 12; ++i)
        names[KEY_F1 + i] = ToString("F%d", i + 1);
    for (const NamedKey& key : s_namedKeys)
        names[key.code] = key.name;
    return names;
}
} // namespace

// Built once during static initialisation, before main, so the names are ready for any later
// lookup.
const std::array<std::string, 256> g_keyNames = BuildKeyNames();

const char* GetKeyName(int keyCode)
{
    // The bound is KEY_LAST_NAMED, the same bound the name table and GetKeyId use.
    AppReleaseAssert(keyCode >= 0 && keyCode <= KEY_LAST_NAMED, "_keyId >= 0 && _keyId <= KEY_META (%d)", keyCode);
    return g_keyNames[keyCode].c_str();
}

int GetKeyId(const char* name)
{
    // A linear, case-insensitive search, so "esc" and "ESC" find the same code. Codes that share a
    // range name resolve to the lowest code carrying it.
    for (int code = 0; code <= KEY_LAST_NAMED; ++code)
    {
        if (strcasecmp(g_keyNames[code].c_str(), name) == 0)
            return code;
    }
    return -1;
}

InputManager::InputManager()
{
    memset(g_keys, 0, sizeof(g_keys));
    memset(g_keyDeltas, 0, sizeof(g_keyDeltas));
}

InputManager::~InputManager()
{
    m_events.EmptyAndDelete();
    m_newEvents.EmptyAndDelete();
}

void InputManager::PressKey(int keyCode, int character)
{
    // The character is stored on every press, auto-repeats included, so the latest typed character
    // wins. Counting, the delta and the timestamp happen only on the first press.
    m_keyCharacters[keyCode] = character;
    if (g_keys[keyCode])
        return;
    ++m_numKeysDown;
    m_keyNewDeltas[keyCode] = 1;
    g_keys[keyCode] = 1;
    g_keyDownTime[keyCode] = GetHighResTime();
}

void InputManager::ReleaseKey(int keyCode)
{
    // This guard keeps m_numKeysDown from going below zero when a release arrives for a key that
    // was never seen going down. A release sets no delta.
    if (!g_keys[keyCode])
        return;
    --m_numKeysDown;
    g_keys[keyCode] = 0;
}

int InputManager::GetKeyAscii(int keyCode) const
{
    if (keyCode < 0 || keyCode >= NumKeyCodes)
        return 0;
    return m_keyCharacters[keyCode];
}

void InputManager::SetMousePos(int x, int y)
{
    // Keep the frame's movement across the jump: the velocity Advance
    // computes stays what the pointer really moved.
    m_mouseVelX = m_mouseX - m_mouseOldX;
    // For example, with old X at 100, current X at 110 and a new position of 500: the velocity is
    // 10, old X becomes 490, and Advance then computes 500 - 490 = 10.
    m_mouseOldX = x - m_mouseVelX;
    m_mouseX = x;
    m_mouseVelY = m_mouseY - m_mouseOldY;
    m_mouseOldY = y - m_mouseVelY;
    m_mouseY = y;
    if (g_windowManager)
        g_windowManager->SetMousePos(x, y);
}

namespace
{
// A button that was up last frame and is down now gives clicked = true and unClicked = false.
// After the call, old holds the state for the next frame.
void UpdateButtonEdges(bool now, bool& old, bool& clicked, bool& unClicked)
{
    clicked = now && !old;
    unClicked = !now && old;
    old = now;
}
} // namespace

bool InputManager::ButtonWentDown(int button) const
{
    if ((button == MouseLeft && m_lmbClicked) || (button == MouseRight && m_rmbClicked))
        return true;
    // This scan catches a press and release that both landed between two Advance calls. m_lmb
    // never showed that press, yet its InputMouseDown event is still in m_events.
    for (int i = 0; i < m_events.Size(); ++i)
    {
        if (m_events[i]->m_type == InputMouseDown && m_events[i]->m_keyCode == button)
            return true;
    }
    return false;
}

void InputManager::Advance()
{
    // The deltas move from the pending array to the published one and the pending array is
    // cleared, so each press counts in exactly one frame.
    memcpy(g_keyDeltas, m_keyNewDeltas, sizeof(g_keyDeltas));
    memset(m_keyNewDeltas, 0, sizeof(m_keyNewDeltas));

    UpdateButtonEdges(m_lmb, m_lmbOld, m_lmbClicked, m_lmbUnClicked);
    UpdateButtonEdges(m_mmb, m_mmbOld, m_mmbClicked, m_mmbUnClicked);
    UpdateButtonEdges(m_rmb, m_rmbOld, m_rmbClicked, m_rmbUnClicked);

    // The velocities are computed before the old positions are overwritten. Otherwise every
    // velocity would be zero.
    m_mouseVelX = m_mouseX - m_mouseOldX;
    m_mouseVelY = m_mouseY - m_mouseOldY;
    m_mouseVelZ = m_mouseZ - m_mouseOldZ;
    m_mouseOldX = m_mouseX;
    m_mouseOldY = m_mouseY;
    m_mouseOldZ = m_mouseZ;

    // The previous frame's events are deleted. The pending events are moved over by pointer, so
    // m_newEvents is emptied without deleting anything, because m_events now owns those events.
    m_events.EmptyAndDelete();
    for (int i = 0; i < m_newEvents.Size(); ++i)
        m_events.PutDataAtEnd(m_newEvents[i]);
    m_newEvents.Empty();

    // At most one move and one wheel event a frame, after the buttons and
    // keys; the amounts are read from the velocities.
    if (m_mouseVelX != 0 || m_mouseVelY != 0)
        m_events.PutDataAtEnd(new InputEvent(InputMouseMove, -1));
    // The wheel amount is m_mouseVelZ, so the event carries no count. Several wheel clicks in one
    // frame still produce one event.
    if (m_mouseVelZ != 0)
        m_events.PutDataAtEnd(new InputEvent(InputMouseWheel, -1));
}
