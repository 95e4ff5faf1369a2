#pragma once

#include <memory>

#include "dialog/dialog_window.h"
#include "render/multi_line_text.h"
#include "text/lstring.h"
#include "world/object_id.h"

class Canvas;
class Conviction;
class Image;
class Prisoner;

// A prisoner's file: mugshot, name, age, the category the player may change
// here, his story and family, his convictions, a bar of time served against
// sentence and parole, the misconduct on his record, and buttons that order
// searches of him, his cell and his cell block. Name, story and picture are
// fixed when it opens; the rest is read from him every frame.
class RapSheetWindow : public DialogWindow
{
public:
    static constexpr const char* WindowName = "Rapsheet";
    static constexpr const char* LayoutName = "rapsheet.txt";
    // The three categories the menu offers; None is not one of them.
    static constexpr int FirstCategory = 1;
    static constexpr int LastCategory = 3;

    // He must exist.
    explicit RapSheetWindow(const ObjectId& prisonerId);
    ~RapSheetWindow() override;

    // His story from his current convictions, "BROKEN" without any.
    static LString GenerateBioDescription(const Prisoner& prisoner);

    void CreateComponents() override;
    // Keeps the category menu on him while he exists, and lets go once he
    // is gone: the menu never holds on to the world.
    bool Update() override;
    void Render() override;
    void RenderEvent(DialogRenderEvent* event) override;
    void InputEvent(DialogInputEvent* event) override;

    // Black text in the box, shrunk to its width; a negative size fills
    // most of its height.
    static void RenderText(const LString& text, float x, float y, float w, float h, float size);
    // The size that fits the text into the width, never larger than size.
    static float CalculateFontHeight(const LString& text, float size, float maxWidth);
    void RenderCanvas(Canvas* canvas, const MultiLineText& lines, float x, float y, float w, float h);
    static void RenderConviction(const Conviction& conviction, float x, float y, float w, float h);
    static void RenderTimeServed(const Prisoner& prisoner, float x, float y, float w, float h);
    static void RenderMisconducts(const Prisoner& prisoner, float x, float y, float w, float h);

    const ObjectId& GetObjectId() const { return m_objectId; }
    const LString& GetName() const { return m_name; }
    const LString& GetBio() const { return m_bio; }
    bool HasMugshot() const { return m_mugshot != nullptr; }

private:
    // Null once he has gone from the world.
    Prisoner* Subject() const;
    // Orders the search; on success the button stops taking clicks and may
    // say that the search is on.
    void OrderSearch(DialogComponent& button, int action, bool showSearching);

    ObjectId m_objectId;
    LString m_name;
    LString m_bio;
    // A named character's own picture.
    std::unique_ptr<Image> m_mugshot;
    MultiLineText m_bioLines;
    // What the category menu shows and writes; copied to and from him.
    int m_category = 0;
};
