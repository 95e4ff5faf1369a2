#pragma once

#include <memory>

class DialogRenderer;

// The owner of every dialog window, reached through g_dialogManager. No
// window exists yet, so a frame routes and draws nothing; the skin is kept
// for the windows to come.
class DialogManager
{
public:
    DialogManager();
    ~DialogManager();
    DialogManager(const DialogManager&) = delete;
    DialogManager& operator=(const DialogManager&) = delete;

    // Takes the skin, deleting the previous one.
    void SetRenderer(DialogRenderer* renderer);
    DialogRenderer* GetRenderer() const { return m_renderer.get(); }

    // Routes the frame's input events to the windows and updates them.
    void Update();
    // Draws the windows back to front.
    void Render();

    int NumWindows() const { return 0; }

private:
    std::unique_ptr<DialogRenderer> m_renderer;
};

extern DialogManager* g_dialogManager;
