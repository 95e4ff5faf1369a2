#pragma once

#include <string>

#include "interface/codex/codex_window.h"

struct NameInTheGame;

// A row of the named characters' list: the character's place in the
// biography generator's list.
struct NITGCodexEntry : CodexEntry
{
    NITGCodexEntry(const std::string& name, const LString& title, int nitgIndex)
        : CodexEntry(name, title), m_nitgIndex(nitgIndex)
    {
    }

    int m_nitgIndex;
};

// The page of the named characters who may turn up among the prisoners:
// searched by name, shown with picture or mugshot, date of birth and story,
// and asked for at the next intake. Without a world nobody is listed.
class CodexNamesInTheGameWindow : public CodexWindow
{
public:
    static constexpr const char* LayoutName = "codex-nitgs.txt";
    static constexpr int MaxSearchLength = 32;

    CodexNamesInTheGameWindow();

    void CreateComponents() override;
    // Mugshots on the rows, the date of birth, the "X" of "Clear" and the
    // selected character's mugshot.
    void RenderEvent(DialogRenderEvent* event) override;
    // Rows, "Transfer", "Clear" and typing in the search.
    void InputEvent(DialogInputEvent* event) override;

    // Whether the name, in capitals, holds the filter (already in capitals).
    static bool MatchesFilter(const std::string& name, const std::string& filter);
    // Puts the search in capitals and lists the characters it matches.
    void BuildFilteredList();
    // Lists anew when the search changed and selects the first match.
    void UpdateSearchFilter();
    // Null for a row that shows no character's entry.
    NITGCodexEntry* FindCurrentNITGEntry(const DialogComponent* row) const;
    // Null for a null entry or one past the list.
    static NameInTheGame* GetNITG(const NITGCodexEntry* entry);
    void UpdateDoB(const NameInTheGame* character);
    // Offers the transfer unless the character is queued or in the prison.
    void UpdateTransferButton(NameInTheGame* character);
    static void RenderFaceSprite(const NameInTheGame& character, float x, float y, float w, float h);

    std::string m_searchText;
    std::string m_appliedFilter;
    // The entry whose mugshot "Image" draws; null without a face.
    NITGCodexEntry* m_currentEntry = nullptr;

private:
    // The entry when its character has a face sprite, else null.
    static NITGCodexEntry* WithFace(NITGCodexEntry* entry);
    // The selection and what shows it, after a row was chosen.
    void ShowCharacterOf(NITGCodexEntry* entry);
    NITGCodexEntry* SelectedNITGEntry() const;
};
