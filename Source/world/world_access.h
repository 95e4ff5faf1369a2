#pragma once

#include <string>
#include <vector>

class ObjectId;
class Vector2;
class World;

// How the simulation reaches the running application's world without knowing
// the application, which also holds the renderer and the interface.

// The world the running application holds: null before there is an
// application or while no map is open.
World* TheWorld();
// Points the application at a world (null: none). A world does this while it
// is torn down, so that its objects reach it as they go.
void SetTheWorld(World* world);
// Whether a campaign runs: a few world events differ inside one.
bool IsCampaignRunning();
// Whether a running campaign holds the player in a scripted scene, when
// payments and cancelled jobs keep quiet.
bool IsCampaignInCutscene();
// Calls the running chapter's script function of that name; false, calling
// nothing, when no campaign with a loaded chapter runs.
bool CallCampaignScriptFunction(const std::string& name);
// The ids of the campaign's chapters in the order of their table, as it
// writes them; known without a campaign.
std::vector<std::string> CampaignChapterIds();
// Opens or closes the CEO's letter; nothing without an application.
void ToggleInterfaceCeosLetter();
// The interface's selection, which a few developer switches of the world
// apply to: how many objects are selected, and whether one of them is.
int InterfaceSelectionCount();
bool IsSelectedInInterface(const ObjectId& id);
// The squad panel's selection of a crew: the interface's selection emptied,
// then one object added (once); nothing without an application.
void ClearInterfaceSelection();
void AddToInterfaceSelection(const ObjectId& id);
// Build orders read the drag: the cell where it began ((0, 0) while none
// is known) and the cell under the mouse.
Vector2 InterfaceDragAnchor();
Vector2 InterfaceMousePosition();
// Whether the interface offers the action (its numbering) on the object.
bool InterfaceAllowsAction(int action, const ObjectId& id);
// The interface's build mode (BuildModes::Mode; the top level while none is
// known) and the world point its camera looks at.
int InterfaceBuildMode();
Vector2 InterfaceCameraPosition();

// A rectangle on the window, in pixels from its top left.
struct ScreenRect
{
    float m_x = 0.0f;
    float m_y = 0.0f;
    float m_w = 0.0f;
    float m_h = 0.0f;
};
// What the player sees, for the alert markers: the world rectangle in view,
// the window's size in pixels and the open windows that hide the world behind
// them (tooltips hide nothing).
struct InterfaceScreen
{
    float m_left = 0.0f;
    float m_right = 0.0f;
    float m_top = 0.0f;
    float m_bottom = 0.0f;
    float m_width = 0.0f;
    float m_height = 0.0f;
    std::vector<ScreenRect> m_covering;
};
// False without a window: then nothing is on screen.
bool GetInterfaceScreen(InterfaceScreen& screen);
// The mouse in window pixels in the frame the left button was released;
// false in every other frame and without input.
bool InterfaceLeftReleasedAt(float& x, float& y);
// The interface's camera follows the object.
void SetInterfaceCameraTrack(const ObjectId& id);
// Puts the interface's camera on the point at that zoom at once, the zoom
// not eased back to the player's; nothing without an application.
void JumpInterfaceCamera(const Vector2& pos, float zoom);
// Whether a running campaign's scripted camera move holds the view.
bool IsCampaignInCutsceneCamera();
// Whether the key of that code (the Windows numbering) is held; false
// without an application or for a code out of range.
bool IsInterfaceKeyHeld(int keyCode);
