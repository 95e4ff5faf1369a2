#pragma once

#include <string>

#include "dialog/dialog_window.h"
#include "math/colour.h"
#include "tosser/fast_list.h"
#include "tosser/llist.h"

class SelectionList;

// The file chooser: lists the names in one folder, on disk and in the data
// archives, that match a wildcard, narrows them to those holding the text
// typed into "Filter", and sends each chosen name to a component of another
// window as a callback event. The opener sets the options and the folder
// before registering it, so the list is full when the rows are built.
class FileDialog : public DialogWindow
{
public:
    static constexpr const char* LayoutName = "file-dialog.txt";
    static constexpr const char* ListName = "FileList";
    static constexpr int MaxTypedLength = 32;
    static constexpr float RowHeight = 18.0f;
    static constexpr float RowGap = 2.0f;

    void CreateComponents() override;
    void RenderEvent(DialogRenderEvent* event) override;
    void InputEvent(DialogInputEvent* event) override;

    void SetCallback(int windowId, int componentId);
    // Lists the folder afresh and forgets the selection.
    void SetDirectory(const std::string& directory, const std::string& filter);
    void SetEmpty();
    void AddEntry(const std::string& name);
    // Keeps the names that hold the text in any letter case; empty text
    // keeps them all. The list's rows follow either way.
    void ApplyUserFilter(const std::string& text);
    // Sends the chosen names and closes; without the target window and
    // component the dialog stays open.
    void ClickOk();

    // The listed names are drawn in the style table's "NormalText" colour,
    // or grey when the game loaded no style table.
    static Colour NameColour();

    std::string m_directory;
    std::string m_filter;
    std::string m_filename;
    std::string m_userFilter;
    // In the order chosen.
    LList<std::string> m_selection;
    FastList<std::string> m_files;
    // Shift-clicks add to the selection.
    bool m_multiSelect = false;
    bool m_removeExtensions = false;
    int m_callbackWindowId = -1;
    int m_callbackComponentId = -1;

private:
    // Null when the layout holds no list of that name, or something else.
    SelectionList* FileList() const;
    // The listed name the component shows when it is a row of the file list,
    // else -1.
    int ListedIndex(const DialogComponent* component) const;
    // Picks the name shown by a clicked row.
    void ChooseRow(int index);
    // Another key was released: lists the folder again through the filter.
    void Relist();
    void SendCallback(DialogWindow& target, const std::string& name) const;
};
