#pragma once

#include <string>

#include "text/lstring.h"
#include "tosser/llist.h"

class TextReader;

// A coordinate of a layout that resolves against the parent's size, so one
// layout serves every window size.
class DialogPosition
{
public:
    enum Mode
    {
        ModeNone = -1,
        ModeAbsolute = 0,
        // The parent's size plus the value: negative measures from the far edge.
        ModeRelative = 1,
        // The value in ten-thousandths of the parent's size.
        ModeScaled = 2,
    };

    float GetPosition(float parentSize) const;
    // Stores a resolved coordinate back in the position's own mode.
    void SetPosition(float parentSize, float position);

    // "Absolute", "Relative" or "Scaled"; empty for any other mode.
    static std::string GetTypeName(int mode);
    // The mode whose name matches in any case, else -1.
    static int GetTypeId(const std::string& name);
    static LString GetTypeNameTranslated(int mode);

    // A mode-name token, then a number token.
    void Read(TextReader& reader);
    // The mode name in 10 characters, six blanks, the value truncated.
    std::string Write() const;

    int m_type = ModeAbsolute;
    float m_value = 0.0f;
};

// One component entry of a layout.
class DialogComponentBlueprint
{
public:
    int m_type = 1;
    int m_id = -1;
    DialogPosition m_x;
    DialogPosition m_y;
    DialogPosition m_width;
    DialogPosition m_height;
    std::string m_name;
    // A language key.
    std::string m_caption;
};

// The layout of a dialog window as read from and written to a text file
// under "data/dialogs/".
class DialogBlueprint
{
public:
    // A layout beyond these is refused whole.
    static constexpr float MaxNumber = 100000.0f;
    static constexpr float MaxWindowSize = 16384.0f;
    static constexpr int MaxComponents = 512;

    DialogBlueprint() = default;
    ~DialogBlueprint();
    DialogBlueprint(const DialogBlueprint&) = delete;
    DialogBlueprint& operator=(const DialogBlueprint&) = delete;

    // Adds what the file holds to what the blueprint holds. A file that is
    // missing or out of bounds is logged and leaves the blueprint as it was;
    // false then.
    bool LoadBlueprint(const std::string& name);
    // Replaces the file whole or, logged, leaves the old one.
    bool SaveBlueprint(const std::string& name) const;
    // The written form.
    std::string Write() const;

    int AddComponent(DialogComponentBlueprint* component);
    DialogComponentBlueprint* GetComponent(int id) const;
    void DeleteComponent(int id);
    // The end of the list: created last, drawn on top.
    void MoveToFront(int id);
    void MoveToBack(int id);

    float m_width = 0.0f;
    float m_height = 0.0f;
    std::string m_name = "NewWindow";
    // The language key of the title.
    std::string m_caption;
    std::string m_background;
    bool m_panel = false;
    // Owned, in creation order.
    LList<DialogComponentBlueprint*> m_components;
    int m_nextComponentId = 0;

private:
    // Every block of the file, stopping once the layout holds too many
    // components to be kept.
    void LoadBlocks(TextReader& reader);
    void LoadWindowBlueprint(TextReader& reader);
    void LoadComponentBlueprint(TextReader& reader, const std::string& typeName);
    // Why this layout, added to `componentsBefore` others, may not be kept;
    // empty when it may.
    std::string FindFault(int componentsBefore) const;
    void CopyWindowFields(const DialogBlueprint& from);
    // Takes the window fields and the components of a layout read apart.
    void TakeLayout(DialogBlueprint& layout);
    // The list index of the component, or -1.
    int IndexOf(int id) const;
};
