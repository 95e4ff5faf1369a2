#pragma once

#include <string>

#include "data_registry.h"
#include "dialog/dialog_window.h"

class DialogRenderEvent;
class SelectionList;

// A developer's live view of one object's data registry: a row per item,
// with an editor bound straight to the field beside each editable one, so
// a change takes effect in the running object at once. It knows nothing of
// the object; when the registry is destroyed (the object died, was released
// or the map closed) the editors go at once and the window closes.
class DataRegistryEditor : public DialogWindow, private DataRegistryWatcher
{
public:
    static constexpr const char* LayoutName = "data-registry-editor.txt";
    static constexpr const char* WindowName = "DataRegistryEditor";
    static constexpr const char* ListName = "List";
    // A row's editor is named after the row, whatever item it shows.
    static constexpr const char* EditorPrefix = "Editor ";
    static constexpr float EditorWidth = 140.0f;
    static constexpr float CheckBoxWidth = 84.0f;
    static constexpr float EditorHeight = 20.0f;
    // Strings typed into an editor are cut to this length.
    static constexpr int StringLength = 32;

    // The registry must tell the window before it goes, as every registry does.
    explicit DataRegistryEditor(DataRegistry* registry);
    ~DataRegistryEditor() override;

    void CreateComponents() override;
    bool Update() override;
    void RenderEvent(DialogRenderEvent* event) override;

    // One editor per visible row showing an editable item.
    void CreateItemEditors();
    void RemoveItemEditors();

    static std::string EditorName(int row);

    // Null once the registry has gone.
    DataRegistry* m_registry;
    // The registry's item count and the scroll bar's value when the editors
    // were last built; -1 before they are.
    int m_numItems = -1;
    int m_scrollPos = -1;

private:
    void RegistryDestroyed(const DataRegistry* registry) override;
    SelectionList* List() const;
    // The list's scroll value, or -1 without a scroll bar.
    int ScrollValue() const;
    void RebuildEditors();
    void CreateItemEditor(int row, const DialogComponent& rowComponent, DataRegistryItem& item);
};
