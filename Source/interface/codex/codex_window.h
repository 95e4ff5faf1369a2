#pragma once

#include <string>

#include "dialog/dialog_window.h"
#include "math/colour.h"
#include "render/multi_line_text.h"
#include "text/lstring.h"
#include "tosser/fast_list.h"
#include "tosser/llist.h"

class Canvas;
class Image;

// The pages of the book, as pushed on its stack.
enum CodexScreen
{
    CodexScreenMain = 0,
    CodexScreenCampaign = 1,
    CodexScreenCutscenes = 2,
    CodexScreenQualifications = 3,
    CodexScreenContacts = 4,
    CodexScreenMaterials = 5,
    CodexScreenPolaroids = 6,
    CodexScreenLoad = 7,
    CodexScreenSave = 8,
    CodexScreenDeveloperLoad = 9,
    CodexScreenDeveloperSave = 10,
    CodexScreenNew = 11,
    CodexScreenOptions = 12,
    CodexScreenGraphics = 13,
    CodexScreenSound = 14,
    CodexScreenGameplay = 15,
    CodexScreenNamesInTheGame = 16,
    CodexScreenWorkshop = 17,
    CodexScreenTimeLapse = 18,
    NumCodexScreens = 19,
};

// One row of a page's list. An empty key makes a blank separator row that is
// neither drawn nor clickable.
struct CodexEntry
{
    CodexEntry(const std::string& name, const LString& title) : m_name(name), m_title(title) {}

    std::string m_name;
    LString m_title;
    // Drawn right-aligned on the row.
    LString m_detail;
    // Loaded as the page's thumbnail when the row is selected.
    std::string m_image;
    LString m_description;
    bool m_locked = false;
    // When set the row is a check box that flips this bool.
    bool* m_toggle = nullptr;
    bool m_mipmap = false;
    // The part of the thumbnail shown: u, v, width, height in texture units.
    float m_imageRect[4] = {0.0f, 0.0f, 1.0f, 1.0f};
};

// One link of a text, found by CodexWindow::ProcessURLText.
struct URLInfo
{
    // As written in the tag, shown in the link's tooltip.
    LString m_url;
    std::string m_address;
    // Where the link's text lies in the text without its tags.
    int m_start = 0;
    int m_length = 0;
    // Under the mouse in the frame last drawn.
    bool m_highlighted = false;
};

// A page of the book: the one dialog window named "Codex" while the book is
// open, drawn as the book over the dimmed game. The stack of page ids
// remembers the pages the player came through; leaving a page rebuilds the
// one below it at the same size and place. Opening the book pauses the
// world and emptying the stack sets it going again.
class CodexWindow : public DialogWindow
{
public:
    static constexpr const char* WindowName = "Codex";
    // List rows as laid out before any fitting.
    static constexpr float RowHeight = 25.0f;
    static constexpr float RowGap = 2.0f;
    static constexpr int ListStyleBullet = 1;
    static constexpr int ListStyleNumbered = 2;
    // Locked rows after a page's entries, for those still to come.
    static constexpr int NumLockedRows = 3;

    CodexWindow() = default;
    ~CodexWindow() override;

    // Fills "List" from the entries; pages load their layout first.
    void CreateComponents() override;
    // The book's picture over the dimmed screen, never the skin's frame.
    void Render() override;
    // The list rows, "Title", "Selected", "Image" and "Description".
    void RenderEvent(DialogRenderEvent* event) override;
    // A left click on a row selects it, or flips its check box.
    void InputEvent(DialogInputEvent* event) override;
    // Whether the player may leave the page.
    virtual bool CanPopFromStack() { return true; }

    // Opens the book at a page, or turns to it; nothing when it is on top.
    static void PushCodexScreen(int screen);
    // Back one page, closing the book after the last.
    static void PopCodexScreen();
    // Replaces the book's window by the page's; an id without a page, or
    // the workshop, only closes it.
    static void ChangeCodexScreen(int screen);
    // Closes the book at once, without a sound.
    static void CloseCodex();
    static bool IsCodexRunning();
    // The page's window for an id, or null when the id has none.
    static CodexWindow* CreateScreen(int screen);

    // The row height at which every one of the rows fits into the list's
    // height, never below 1 pixel: a row pitch of nothing would leave the
    // list nothing to divide by.
    static float FitRowHeight(float listHeight, int numRows);

    // Drawing shared by the pages.
    void LoadThumbnail(const std::string& path, bool mipmap);
    void RenderMap(const std::string& path, float x, float y, float w, float h);
    void RenderListItem(int index, const LString& title, const LString& detail, const LString& description, float x,
                        float y, float w, float h, bool hover, bool selected, bool locked, bool* toggle);
    static void RenderTitleBox(const LString& text, float x, float y, float w, float h);
    // Dashes of that width that underline a title of that width.
    static int UnderlineDashCount(float textWidth, float dashWidth);
    // A bullet, the caption and a dotted leader across the component; the
    // leader's dots stay faint black whatever the ink.
    static void RenderCaptionLine(const LString& caption, float x, float y, float w, float h,
                                  const Colour& ink = Colour(0, 0, 0, 255));
    void RenderDescription(Canvas* canvas, MultiLineText* lines, const LString& text, float x, float y, float w,
                           float h);
    // The text wrapped once into the lines at that width and size, then
    // drawn as below.
    static void RenderHandwrittenText(Canvas* canvas, MultiLineText* lines, const LString& text, float x, float y,
                                      float w, float h, float size, float wrapWidth);
    // Wrapped lines in black handwriting down the canvas, at its scroll
    // position, clipped to it; the canvas then scrolls over all of them.
    static void RenderHandwrittenLines(Canvas* canvas, const MultiLineText& lines, float x, float y, float w, float h,
                                       float size);

    // Takes the "[url=address]text[/url]" tags out of the text and wraps
    // the rest; a link without its closing tag runs to the end of the text.
    static void ProcessURLText(const LString& text, MultiLineText& lines, float width, float size,
                               FastList<URLInfo*>& links);
    // The same without wrapping: the text without its tags.
    static LString StripURLTags(const LString& text, FastList<URLInfo*>& links);
    // Draws the wrapped text with its links underlined; the link under the
    // mouse is lit and shows its address. Returns the link clicked in this
    // frame, opened in the browser when asked, or null.
    static URLInfo* RenderURLMultiLine(const MultiLineText& lines, FastList<URLInfo*>& links, float x, float y,
                                       float w, float h, float size, const Colour& textColour,
                                       const Colour& highlightColour, bool openLinks);

    // Owned, in display order.
    LList<CodexEntry*> m_entries;
    int m_selected = -1;
    // Before each row's title: 1 a square bullet, 2 its number, else nothing.
    int m_listStyle = ListStyleBullet;
    // A hovered row shows its description in the tooltip.
    bool m_showPopups = false;
    // Rows shrink so that every entry fits the list.
    bool m_fitRows = false;
    // The selected entry's description, wrapped once per selection.
    MultiLineText m_description;
    // Owned.
    Image* m_thumbnail = nullptr;
    int m_screenId = -1;

    // Top first; never saved.
    static LList<int> s_stack;

protected:
    // Appends a row titled by the phrase of the key.
    CodexEntry* AddEntry(const std::string& name, const std::string& titleKey);
    // A blank row between groups.
    void AddSeparator();
    // The locked "Locked" rows that end a page of things still to come.
    void AddLockedRows();
    // A page's CreateComponents: its layout, the list, then its title.
    void BuildPage(const std::string& layout, const std::string& titleKey);
    // The entry a row of the list shows, or null for a row that shows none.
    const CodexEntry* EntryOfRow(const DialogComponent* component, int& index) const;

private:
    // The entry at the index when it exists and has a key.
    const CodexEntry* NamedEntry(int index) const;
    const CodexEntry* SelectedEntry() const { return NamedEntry(m_selected); }
};
