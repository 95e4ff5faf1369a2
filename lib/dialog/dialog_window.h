#pragma once

#include <string>
#include <vector>

#include "text/lstring.h"
#include "tosser/llist.h"

class DialogBlueprint;
class DialogComponent;
class DialogInputEvent;
class DialogRenderEvent;

// A window of the program: a rectangle on the screen with a name, a title
// and its components. The dialog manager owns, orders, draws and feeds it;
// every concrete window derives from it and builds its contents in
// CreateComponents, usually from a layout file.
class DialogWindow
{
public:
    static constexpr const char* CloseButtonName = "DialogWindowClose";
    static constexpr const char* MaximiseButtonName = "DialogWindowMaximise";

    DialogWindow() = default;
    virtual ~DialogWindow();
    DialogWindow(const DialogWindow&) = delete;
    DialogWindow& operator=(const DialogWindow&) = delete;

    virtual void SetPosition(float x, float y);
    // Also the minimum size; the components are not rebuilt.
    virtual void SetSize(float w, float h);
    // The manager deletes the window in its next Update.
    virtual void Close();
    // The title-bar buttons, unless fullscreen or a panel. Windows build
    // their layout first, so the buttons lie on top.
    virtual void CreateComponents();
    virtual void RemoveComponents();
    // Once per frame; returns whether the window has shut down.
    virtual bool Update();
    // The body, through the skin.
    virtual void Render();
    virtual void RenderComponents();
    virtual void RenderOverlay();
    // Draws one component; windows override it to draw chosen ones
    // themselves.
    virtual void RenderEvent(DialogRenderEvent* event);
    // Hands the event to the component it names, or to the keyboard-focus
    // component; the title-bar buttons close and maximise.
    virtual void InputEvent(DialogInputEvent* event);

    void SetName(const std::string& name) { m_name = name; }
    void SetTitle(const LString& title) { m_title = title; }
    void SetBackgroundImage(const std::string& name) { m_backgroundImage = name; }

    // Takes ownership; the newest component is drawn last and hit first.
    int AddComponent(DialogComponent* component);
    DialogComponent* GetComponent(int id) const;
    // The newest with exactly that name.
    DialogComponent* GetComponent(const std::string& name) const;
    bool RemoveComponent(int id);
    bool RemoveComponent(const std::string& name);
    void MoveToBack(int id);
    void MoveToFront(int id);
    bool HasShutdown() const { return m_shutdown; }

    // Keeps 5 pixels of the window on the screen on each side.
    void ClampToScreen();
    // Enforces the minimum size and rebuilds the components.
    void HandleResize();
    // Between the screen's size and the minimum size, centred.
    void Maximise();
    void Centralise();

    void CreateFromBlueprint(const std::string& layoutName);
    void CreateFromBlueprint(const DialogBlueprint* blueprint);

    int m_id = -1;
    float m_x = 0.0f;
    float m_y = 0.0f;
    float m_w = 10.0f;
    float m_h = 10.0f;
    float m_minW = 10.0f;
    float m_minH = 10.0f;
    int m_parentId = -1;
    // Never reset, so ids stay unique when components are rebuilt.
    int m_nextComponentId = 0;
    // Receives the events that name no component: keys and joypad buttons.
    int m_focusComponentId = -1;
    bool m_shutdown = false;
    std::string m_name = "New Window";
    LString m_title = U"New Window";
    std::string m_backgroundImage;
    // Drawn as a panel, without title-bar buttons.
    bool m_panel = false;
    // Skipped by hit testing and by the choice of the focus window.
    bool m_ignoreInput = false;
    bool m_hidden = false;
    // Owned; the newest first.
    LList<DialogComponent*> m_components;

protected:
    // Newest first, taken before a walk that may add or remove components.
    std::vector<int> ComponentIds() const;

private:
    // Counts rebuilds, so a dispatch can tell its component has gone.
    int m_generation = 0;
};
