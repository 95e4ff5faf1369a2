#pragma once

#include <memory>
#include <string>

#include "dialog/dialog_window.h"
#include "text/lstring.h"

class DialogBlueprint;
class DialogComponentEditor;
class DialogWindowEditor;

// The toolkit's own layout editor: edits one layout of "data/dialogs/" on a
// full-size preview, where components are drawn, moved and resized with the
// mouse, and the controls on the left and top set the window's and the
// selected component's properties. Nothing in the game opens it; a developer
// registers it like any window.
class DialogEditor : public DialogWindow
{
public:
    enum Tool
    {
        ToolSelect = 0,
        ToolCreate = 1,
    };

    static constexpr const char* LayoutName = "dialog-editor.txt";
    static constexpr const char* TitleKey = "dialogeditor_title";
    static constexpr const char* PreviewName = "Window";
    // The controls sit left of and above the preview.
    static constexpr float PreviewX = 220.0f;
    static constexpr float PreviewY = 80.0f;
    static constexpr float MarginW = 280.0f;
    static constexpr float MarginH = 140.0f;
    static constexpr float MinEditorW = 400.0f;
    static constexpr float MinEditorH = 500.0f;
    static constexpr float NewLayoutW = 400.0f;
    static constexpr float NewLayoutH = 300.0f;
    // Smaller strokes are slips of the mouse, not components.
    static constexpr float MinComponentSize = 5.0f;
    static constexpr int MaxTextLength = 32;

    DialogEditor();
    ~DialogEditor() override;

    void CreateComponents() override;
    // Runs a rebuild that an event asked for.
    bool Update() override;
    void RenderEvent(DialogRenderEvent* event) override;
    void InputEvent(DialogInputEvent* event) override;

    // New and Load take effect, and every control is rebuilt, at the next
    // Update: they are often asked for by a control that the rebuild deletes.
    void NewBlueprint();
    // An empty name chooses a file first.
    void LoadBlueprint(const std::string& name);
    void SaveBlueprint(const std::string& name);
    // Opens the layout as a real window of its own.
    void TestBlueprint();
    void SetBgImage(const std::string& name);
    void SetFilename(const std::string& name);
    // Reads the English phrases afresh, so edited phrases show at once.
    static void ReloadLanguage();

    // -1 selects none and unbinds the component controls.
    void SelectComponent(int id);
    // x and y relative to the preview; a negative size extends left or up.
    // The new component editor's id, or -1 for a stroke too short.
    int CreateComponent(float x, float y, float w, float h);
    void UpdateBlueprintFromComponent(int id);
    void UpdateComponentFromBlueprint(int id);
    void EditorRemoveComponent(int id);
    void EditorMoveToFront(int id);
    void EditorMoveToBack(int id);
    void CreateEditorFromBlueprint();
    void SetDialogEditorSize();
    void SetTool_Create();
    void SetTool_Select();
    float SnapToGrid(float x) const;

    static std::string EditorNameModifier(const std::string& name);
    // The key whose phrase a component shows when its layout gives it none.
    std::string DefaultCaptionKey(const std::string& componentName) const;

    DialogWindowEditor* GetPreview() const;
    // Null unless the id names a component editor.
    DialogComponentEditor* GetComponentEditor(int id) const;

    std::string m_filename;
    int m_windowEditorId = -1;
    int m_gridSize = 5;
    int m_selected = -1;
    int m_tool = ToolSelect;
    float m_titleBarHeight = 27.0f;
    float m_borderWidth = 7.0f;
    // Owned; never null.
    std::unique_ptr<DialogBlueprint> m_blueprint;

private:
    template <class T>
    T* Control(const char* name) const;
    // Whether the component is the editor's control of that name.
    static bool IsControl(const DialogComponent* component, const char* name);
    void BindWindowControls();
    void RunCommand(const DialogComponent& control);
    void ValueChanged(const DialogComponent& control);
    void FileChosen(const DialogComponent& control, const std::string& name);
    void OpenFileDialog(const std::string& folder, const std::string& filter, const char* control,
                        const std::string& typed);
    void RequestRebuild() { m_rebuildPending = true; }
    LString SelectedCaption() const;

    // What New or Load put in place of the blueprint at the next rebuild.
    std::unique_ptr<DialogBlueprint> m_nextBlueprint;
    bool m_rebuildPending = false;
};
