#pragma once

#include <string>

#include "text/lstring.h"

class DialogInputEvent;
class DialogRenderEvent;

// A part of a dialog window: a button, caption, field, list row, scroll bar
// and so on, told apart by its type. It belongs to one window, which
// numbers, draws and feeds it; it knows that window only by id.
class DialogComponent
{
public:
    enum Type
    {
        TypeCustom = 0,
        TypeButton = 1,
        TypeContainer = 2,
        TypeCaption = 3,
        TypeTitleCaption = 4,
        TypeCheckBox = 5,
        TypeInputField = 6,
        TypeInputSlider = 7,
        TypeDropDownMenu = 8,
        TypeSelectionList = 9,
        TypeSelectionListItem = 10,
        TypeScrollbar = 11,
        TypeProgressBar = 12,
        TypeCanvas = 13,
        TypeIconBox = 14,
        TypeIconBoxItem = 15,
        TypeMenu = 16,
        TypeMenuBoxItem = 17,
        NumTypes = 18,
    };

    DialogComponent() = default;
    virtual ~DialogComponent() = default;
    DialogComponent(const DialogComponent&) = delete;
    DialogComponent& operator=(const DialogComponent&) = delete;

    // Has the skin draw the component by its type; types without a skin
    // operation draw nothing.
    virtual void Render(DialogRenderEvent* event);
    // Buttons and list rows play the interface's select sound on a left click.
    virtual void InputEvent(DialogInputEvent* event);

    // The class that belongs to the type; a plain component for the types
    // without a class of their own and for unknown types.
    static DialogComponent* CreateDialogComponent(int type);
    // Empty outside 0 to NumTypes - 1.
    static std::string GetTypeName(int id);
    // The type whose name matches in any case, else -1.
    static int GetTypeId(const std::string& name);
    static LString GetTypeNameTranslated(int id);

    // Empty texts leave the old name, caption and second text.
    void SetProperties(const std::string& name, float x, float y, float w, float h, const LString& caption,
                       const LString& secondaryText);
    // The caption is the name; the second text a blank.
    void SetProperties(const std::string& name, float x, float y, float w, float h);
    void SetCaption(const LString& caption) { m_caption = caption; }

    int m_id = -1;
    int m_windowId = -1;
    int m_type = TypeButton;
    // Relative to the window's top-left corner.
    float m_x = 0.0f;
    float m_y = 0.0f;
    float m_w = 0.0f;
    float m_h = 0.0f;
    // Hit testing skips a disabled component.
    bool m_enabled = true;
    std::string m_name;
    LString m_caption;
    // Stored beside the caption; the title-bar buttons keep their role here.
    LString m_secondaryText;
};
