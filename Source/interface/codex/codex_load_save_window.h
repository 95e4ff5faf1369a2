#pragma once

#include <string>

#include "interface/codex/codex_window.h"

// The pages that load and save prisons: the player's in the save folder,
// or the campaign's maps among the chapters. The list shows the map files
// with their pictures; the name picked or typed is loaded or saved on
// "Play" or a double click, and the book closes.
class CodexLoadSaveWindow : public CodexWindow
{
public:
    // The longest name the player may type.
    static constexpr int MaxFilenameLength = 32;

    explicit CodexLoadSaveWindow(int screen);

    void CreateComponents() override;
    void InputEvent(DialogInputEvent* event) override;
    void RenderEvent(DialogRenderEvent* event) override;

    // Where the page lists and writes, ending in "/".
    std::string m_folder;
    // The chosen file name without its folder.
    std::string m_filename;
    // Loads rather than saves.
    bool m_load;

private:
    // The name a row names, shown in the field.
    void SetFilename(const std::string& name);
    void Play();
};

// Loads or saves the map of that name in the folder; a save gets the map
// extension when the name lacks it. The player's own pages remember the
// file as the recent map once it is loaded or saved. A name that reaches
// outside the folder is refused with a log line and nothing is read or
// written: the answer is false then, true otherwise.
bool RunMap(int screen, bool load, const std::string& folder, const std::string& name);
