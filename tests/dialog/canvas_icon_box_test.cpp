/*
 * Tests dialog canvases and icon boxes. A canvas scrolls an area larger than itself with scroll
 * bars it adds to its window. An icon box is a canvas that lays out named icons in a row or grid,
 * draws only the visible ones, and reports hovers and clicks. The fixture opens windows on
 * SnapshotSkinTest, which records each drawn part with its screen position, and drives the mouse
 * with MoveTo, Press, Drag and Release. IconWindow logs what its box reports and can rebuild
 * itself in the middle of an event, deleting the box, to check that the box leaves itself alone
 * afterwards.
 */
#include <memory>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "dialog/components/canvas.h"
#include "dialog/components/icon_box.h"
#include "dialog/components/scroll_bar.h"
#include "dialog/dialog_renderer.h"
#include "interface_sound_log.h"
#include "snapshot_skin.h"

namespace
{

using Heard = std::pair<int, std::string>;

// Holds the icon box "Icons" at (10, 30), rebuilt with the window, and
// notes each event it hears with the name of the component it concerns.
// It can rebuild its components, deleting the box, when it hears or draws
// an icon, as a window that changes its layout on a choice would.
class IconWindow : public DialogWindow
{
public:
    void CreateComponents() override
    {
        DialogWindow::CreateComponents();
        auto* box = new IconBox;
        box->SetProperties("Icons", 10, 30, m_boxW, 100);
        for (const char* name : {"A", "B", "C"})
            box->AddIcon(name, U"Caption", "");
        AddComponent(box);
    }
    void InputEvent(DialogInputEvent* event) override
    {
        m_heard.emplace_back(event->m_type, event->m_component ? event->m_component->m_name : "");
        // Whether the event concerns an icon is read before the base handles it, and the rebuild
        // only follows the base's handling.
        bool forIcon = event->m_component && event->m_component->m_type == DialogComponent::TypeIconBoxItem;
        DialogWindow::InputEvent(event);
        if (forIcon && event->m_type == m_rebuildOnIconEvent)
            HandleResize();
    }
    void RenderEvent(DialogRenderEvent* event) override
    {
        // The flag is cleared first, so the redraw that follows does not rebuild again; the icon
        // that set it off is not drawn.
        if (m_rebuildOnDraw && event->m_component->m_type == DialogComponent::TypeIconBoxItem)
        {
            m_rebuildOnDraw = false;
            HandleResize();
            return;
        }
        DialogWindow::RenderEvent(event);
    }

    // The width the box gets on each rebuild; a narrower box makes the row scroll.
    float m_boxW = 400.0f;
    int m_rebuildOnIconEvent = -1;
    bool m_rebuildOnDraw = false;
    std::vector<Heard> m_heard;
};

// A window at (100, 100), 500 x 400, whose canvas or icon box lies at
// (10, 30): on the screen at (110, 130).
class CanvasTest : public SnapshotSkinTest
{
protected:
    static constexpr int kLeft = 110;
    static constexpr int kTop = 130;

    Canvas* MakeCanvas()
    {
        m_window = OpenWindow(100, 100, 500, 400);
        auto* canvas = new Canvas;
        canvas->SetProperties("View", 10, 30, 200, 100);
        m_window->AddComponent(canvas);
        return canvas;
    }
    IconBox* MakeBox(float w, float h, int icons, float captionH, int layout)
    {
        m_window = OpenWindow(100, 100, 500, 400);
        auto* box = new IconBox;
        box->SetProperties("Icons", 10, 30, w, h);
        box->m_captionH = captionH;
        box->m_layout = layout;
        for (int i = 0; i < icons; ++i)
            box->AddIcon("Icon" + std::to_string(i), U"Caption", "");
        m_window->AddComponent(box);
        return box;
    }
    IconWindow* OpenIconWindow()
    {
        auto* window = new IconWindow;
        window->SetPosition(100, 100);
        window->SetSize(500, 400);
        m_manager.RegisterWindow(window, nullptr);
        m_window = window;
        return window;
    }
    // Looked up by name on each call, since a rebuild replaces the box.
    IconBox* Box() const { return dynamic_cast<IconBox*>(m_window->GetComponent("Icons")); }
    ScrollBar* Bar(const std::string& name) const { return dynamic_cast<ScrollBar*>(m_window->GetComponent(name)); }
    // Clearing the recorded parts first means Drawn returns only this frame's parts.
    void Draw()
    {
        m_skin->m_parts.clear();
        m_window->RenderComponents();
    }
    // Screen positions relative to the box.
    std::vector<std::pair<float, float>> DrawnAt(const std::string& slot) const
    {
        std::vector<std::pair<float, float>> at;
        for (const DrawnPart& part : m_skin->Drawn(slot))
            at.emplace_back(part.m_x - kLeft, part.m_y - kTop);
        return at;
    }
    // Sets the velocity that components read while dragging, and moves the pointer by the same
    // amount.
    void Drag(int dx, int dy)
    {
        m_input.m_mouseVelX = dx;
        m_input.m_mouseVelY = dy;
        MoveTo(m_input.m_mouseX + dx, m_input.m_mouseY + dy);
    }

    DialogWindow* m_window = nullptr;
};

struct Rect
{
    float m_x;
    float m_y;
    float m_w;
    float m_h;
};

// Bar positions are in window coordinates; numRows is the area's length along the bar and winSize
// the canvas's own length.
void ExpectBar(const ScrollBar& bar, const Rect& rect, int numRows, int winSize, bool horizontal)
{
    EXPECT_EQ(bar.m_x, rect.m_x);
    EXPECT_EQ(bar.m_y, rect.m_y);
    EXPECT_EQ(bar.m_w, rect.m_w);
    EXPECT_EQ(bar.m_h, rect.m_h);
    EXPECT_EQ(bar.m_numRows, numRows);
    EXPECT_EQ(bar.m_winSize, winSize);
    EXPECT_EQ(bar.m_horizontal, horizontal);
}

// Each type code given to the factory yields its class, keeps the code and starts enabled;
// unique_ptr deletes the component through the base.
TEST(CanvasFactory, MakesCanvasesIconBoxesAndIconsOfTheirClasses)
{
    struct Case
    {
        int m_type;
        const std::type_info& m_class;
    };
    const Case cases[] = {
        {DialogComponent::TypeCanvas, typeid(Canvas)},
        {DialogComponent::TypeIconBox, typeid(IconBox)},
        {DialogComponent::TypeIconBoxItem, typeid(IconBoxItem)},
    };
    for (const Case& c : cases)
    {
        std::unique_ptr<DialogComponent> component(DialogComponent::CreateDialogComponent(c.m_type));
        EXPECT_EQ(typeid(*component), c.m_class) << c.m_type;
        EXPECT_EQ(component->m_type, c.m_type);
        EXPECT_TRUE(component->m_enabled);
    }
}

TEST_F(CanvasTest, BarsAppearForEachDirectionTheAreaOverflows)
{
    struct Case
    {
        float m_areaW;
        float m_areaH;
        bool m_vertical;
        bool m_horizontal;
    };
    // The height has a pixel of slack; the width none.
    const Case cases[] = {
        {200, 100, false, false}, {200, 101, false, false}, {200, 102, true, false},
        {201, 100, false, true},  {300, 300, true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.m_areaW << " x " << c.m_areaH);
        Canvas* canvas = MakeCanvas();
        canvas->SetCanvasSize(c.m_areaW, c.m_areaH);
        ScrollBar* vertical = Bar("ViewScrollbarV");
        ScrollBar* horizontal = Bar("ViewScrollbarH");
        // ASSERT ends the case before a missing bar is used; the canvas stores each bar's id, or
        // -1 when it has none.
        ASSERT_EQ(vertical != nullptr, c.m_vertical);
        ASSERT_EQ(horizontal != nullptr, c.m_horizontal);
        EXPECT_EQ(canvas->m_scrollbarV, vertical ? vertical->m_id : -1);
        EXPECT_EQ(canvas->m_scrollbarH, horizontal ? horizontal->m_id : -1);
        // Each stops short of the shared corner, with or without the other.
        if (vertical)
            ExpectBar(*vertical, {195, 30, 15, 85}, static_cast<int>(c.m_areaH), 100, false);
        if (horizontal)
            ExpectBar(*horizontal, {10, 115, 185, 15}, static_cast<int>(c.m_areaW), 200, true);
        m_window->Close();
        Frame();
    }
}

TEST_F(CanvasTest, BarsFollowTheAreaAsItGrowsAndShrinks)
{
    Canvas* canvas = MakeCanvas();
    canvas->SetCanvasSize(200, 300);
    ScrollBar* vertical = Bar("ViewScrollbarV");
    ASSERT_NE(vertical, nullptr);
    // Scrolled to 200 of 300 with a view of 100.
    vertical->SetCurrentValue(200);

    // The same bar takes the new size and keeps its view inside it.
    canvas->SetCanvasSize(200, 250);
    ASSERT_EQ(Bar("ViewScrollbarV"), vertical);
    EXPECT_EQ(vertical->m_numRows, 250);
    // At 250 at most 150 is left to scroll, so the value is pulled in from 200 to 150.
    EXPECT_EQ(vertical->m_currentValue, 150);

    canvas->SetCanvasSize(200, 100);
    // A size that fits removes the bar and clears the canvas's id.
    EXPECT_EQ(Bar("ViewScrollbarV"), nullptr);
    EXPECT_EQ(canvas->m_scrollbarV, -1);

    // A bar the window removed is looked for by name on the next change of
    // size only.
    canvas->SetCanvasSize(200, 300);
    ASSERT_TRUE(m_window->RemoveComponent("ViewScrollbarV"));
    // A change of a ten-millionth rounds back to 200.0f in float, so the size is unchanged and the
    // removed bar is not restored.
    canvas->SetCanvasSize(200.0000001f, 300);
    EXPECT_EQ(Bar("ViewScrollbarV"), nullptr) << "no change of size";
    canvas->SetCanvasSize(200, 400);
    ASSERT_NE(Bar("ViewScrollbarV"), nullptr);
    EXPECT_EQ(canvas->m_scrollbarV, Bar("ViewScrollbarV")->m_id);
    float w = 0.0f;
    float h = 0.0f;
    canvas->GetCanvasSize(w, h);
    EXPECT_EQ(w, 200.0f);
    EXPECT_EQ(h, 400.0f);
}

TEST_F(CanvasTest, DraggingInsideScrollsByTheMouseMovementWithinTheArea)
{
    Canvas* canvas = MakeCanvas();
    canvas->SetCanvasSize(1000, 100);
    ScrollBar* horizontal = Bar("ViewScrollbarH");
    // Pressed at 40, 30 inside the canvas. The 10-pixel drag scrolls by 10, and the mouse, now at
    // 50, lies at 50 + 10 in the area.
    MoveTo(kLeft + 40, kTop + 30);
    Press();
    Drag(10, 0);
    EXPECT_EQ(horizontal->m_currentValue, 10);
    Draw();
    float x = 0.0f;
    float y = 0.0f;
    canvas->GetRenderRange(x, y);
    EXPECT_EQ(x, 10.0f);
    EXPECT_EQ(y, 0.0f);
    canvas->GetMousePos(x, y);
    EXPECT_EQ(x, 50.0f + 10.0f);
    EXPECT_EQ(y, 30.0f);

    // The horizontal value stops at 1000 - 200 = 800, the area's width less the view's.
    Drag(5000, 7);
    EXPECT_EQ(horizontal->m_currentValue, 800) << "clamped at the area's end";
    Drag(-10000, 0);
    EXPECT_EQ(horizontal->m_currentValue, 0);
    Release();
}

TEST_F(CanvasTest, CentringPutsThePointInTheMiddleAndDrawingClampsTheOffsets)
{
    Canvas* canvas = MakeCanvas();
    canvas->SetCanvasSize(1000, 1000);
    // With a 200 x 100 view, centring on 500, 500 gives offsets 500 - 100 = 400 and 500 - 50 =
    // 450.
    canvas->CentreCanvas(500, 500);
    EXPECT_EQ(Bar("ViewScrollbarH")->m_currentValue, 400);
    EXPECT_EQ(Bar("ViewScrollbarV")->m_currentValue, 450);
    EXPECT_EQ(canvas->m_scrollX, 400.0f);
    EXPECT_EQ(canvas->m_scrollY, 450.0f);

    // Centring on 30, 20 gives -70 and -30 in the same way.
    canvas->CentreCanvas(30, 20);
    EXPECT_EQ(canvas->m_scrollX, -70.0f) << "unclamped until drawn";
    EXPECT_EQ(canvas->m_scrollY, -30.0f);
    Draw();
    EXPECT_EQ(canvas->m_scrollX, 0.0f);
    EXPECT_EQ(canvas->m_scrollY, 0.0f);
}

TEST_F(CanvasTest, IconsLieInARowOrAWrappingGridAndTheAreaFitsThem)
{
    using Points = std::vector<std::pair<float, float>>;
    struct Case
    {
        const char* m_what;
        int m_layout;
        float m_captionH;
        float m_boxW;
        int m_count;
        Points m_icons;
        float m_areaW;
        float m_areaH;
    };
    // Icons sit 61 apart across; in the 200-wide grid they wrap after three, the fourth going 65
    // lower. Captions widen the area by 2 and deepen it by 4, giving 185 x 71 against 183 x 67.
    const Case cases[] = {
        {"a captioned row", IconBox::LayoutRow, 10, 400, 3, {{6, 6}, {67, 6}, {128, 6}}, 185, 71},
        {"a row without captions", IconBox::LayoutRow, 0, 400, 3, {{6, 6}, {67, 6}, {128, 6}}, 183, 67},
        {"a grid 200 wide", IconBox::LayoutGrid, 10, 200, 4, {{6, 6}, {67, 6}, {128, 6}, {6, 71}}, 185, 136},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_what);
        IconBox* box = MakeBox(c.m_boxW, 300, c.m_count, c.m_captionH, c.m_layout);
        Draw();
        EXPECT_EQ(DrawnAt("Icon"), c.m_icons);
        float w = 0.0f;
        float h = 0.0f;
        box->GetCanvasSize(w, h);
        EXPECT_EQ(w, c.m_areaW);
        EXPECT_EQ(h, c.m_areaH);
        // Each icon's index matches its position in m_icons after layout.
        for (int i = 0; i < box->m_icons.Size(); ++i)
            EXPECT_EQ(box->m_icons[i]->m_index, i);

        std::vector<DrawnPart> captions = m_skin->Drawn("Caption");
        if (c.m_captionH > 0.0f)
        {
            ASSERT_EQ(captions.size(), box->m_icons.Size() + 0u);
            // The first caption starts 2 left of its icon and lies just below it, 59 wide and as
            // tall as m_captionH.
            EXPECT_EQ(captions[0].m_x - kLeft, 4.0f);
            EXPECT_EQ(captions[0].m_y - kTop, 61.0f);
            EXPECT_EQ(captions[0].m_w, 59.0f);
            EXPECT_EQ(captions[0].m_h, 10.0f);
        }
        else
        {
            EXPECT_TRUE(captions.empty());
        }
        m_window->Close();
        Frame();
    }
}

TEST_F(CanvasTest, OnlyIconsOverlappingTheBoxAreDrawnAndTheyMoveWithTheScroll)
{
    IconBox* box = MakeBox(100, 100, 3, 10, IconBox::LayoutRow);
    Draw();
    using Points = std::vector<std::pair<float, float>>;
    // In the 100-wide box the icon at 128 lies outside and is not drawn; the area's width of 185
    // matches the captioned row above.
    EXPECT_EQ(DrawnAt("Icon"), (Points{{6, 6}, {67, 6}}));
    ScrollBar* horizontal = Bar("IconsScrollbarH");
    ASSERT_NE(horizontal, nullptr);
    EXPECT_EQ(horizontal->m_numRows, 185);

    // Scrolling by 60 shifts every icon 60 left: 6 becomes -54, 67 becomes 7, and 128 becomes 68,
    // now inside.
    horizontal->SetCurrentValue(60);
    Draw();
    // The first icon's right edge just touches the box's left edge.
    EXPECT_EQ(DrawnAt("Icon"), (Points{{-54, 6}, {7, 6}, {68, 6}}));
    EXPECT_EQ(box->m_scrollX, 60.0f);
}

TEST_F(CanvasTest, MovingBetweenIconsPlaysTheHighlightOncePerNewIcon)
{
    InterfaceSoundLog sounds;
    IconBox* box = MakeBox(400, 100, 3, 10, IconBox::LayoutRow);
    struct Step
    {
        int m_x;
        long m_highlights;
        int m_hoverIndex;
    };
    // Moving onto A plays one highlight, and a second frame over it plays none; moving to B at 80
    // and back to A play one each. Empty space at 300 plays nothing and keeps the hover index at
    // A, but then no icon is drawn highlighted.
    const Step steps[] = {
        {kLeft + 20, 1, 0},  {kLeft + 20, 1, 0}, {kLeft + 80, 2, 1},
        {kLeft + 20, 3, 0},  {kLeft + 300, 3, 0},  // empty space keeps the last icon
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.m_x);
        MoveTo(step.m_x, kTop + 20);
        Draw();
        EXPECT_EQ(sounds.Count("Highlight"), step.m_highlights);
        EXPECT_EQ(box->m_hoverIndex, step.m_hoverIndex);
        std::vector<DrawnPart> icons = m_skin->Drawn("Icon");
        ASSERT_EQ(icons.size(), 3u);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(icons[i].m_highlighted, step.m_x != kLeft + 300 && i == step.m_hoverIndex) << i;
    }
}

TEST_F(CanvasTest, AClickOnEmptySpaceReportsAndSelectsTheIconLastHovered)
{
    InterfaceSoundLog sounds;
    IconWindow* window = OpenIconWindow();
    IconBox* box = Box();
    MoveTo(kLeft + 300, kTop + 90);
    Press();
    Release();
    // The first click, with nothing hovered yet, is reported for the box alone.
    EXPECT_EQ(window->m_heard, (std::vector<Heard>{{DialogInputEvent::TypeMouseDown, "Icons"},
                                                   {DialogInputEvent::TypeMouseUp, "Icons"},
                                                   {DialogInputEvent::TypeMouseClick, "Icons"}}))
        << "before any hover only the box is reported";
    Wait(1.0);

    // B is hovered and then left for empty space before the second click.
    MoveTo(kLeft + 80, kTop + 20);
    Draw();
    MoveTo(kLeft + 300, kTop + 90);
    Draw();
    window->m_heard.clear();
    Press();
    Release();
    // Each event now goes to the box and then to the last hovered icon, B. B alone becomes
    // selected and one select sound plays.
    EXPECT_EQ(window->m_heard, (std::vector<Heard>{{DialogInputEvent::TypeMouseDown, "Icons"},
                                                   {DialogInputEvent::TypeMouseDown, "B"},
                                                   {DialogInputEvent::TypeMouseUp, "Icons"},
                                                   {DialogInputEvent::TypeMouseUp, "B"},
                                                   {DialogInputEvent::TypeMouseClick, "Icons"},
                                                   {DialogInputEvent::TypeMouseClick, "B"}}));
    EXPECT_FALSE(box->m_icons[0]->m_selected);
    EXPECT_TRUE(box->m_icons[1]->m_selected);
    EXPECT_FALSE(box->m_icons[2]->m_selected);
    EXPECT_EQ(sounds.Count("Select"), 1);
}

TEST_F(CanvasTest, ABoxDeletedByItsWindowWhileReportingAnIconIsLeftAlone)
{
    InterfaceSoundLog sounds;
    IconWindow* window = OpenIconWindow();
    // Compared by id: a new box may take the old one's memory.
    int firstId = Box()->m_id;
    MoveTo(kLeft + 80, kTop + 20);
    Draw();

    // The window rebuilds on the icon's click: nothing is selected and no
    // sound plays for a box that has gone.
    window->m_rebuildOnIconEvent = DialogInputEvent::TypeMouseClick;
    Press();
    Release();
    // The box found after the click is the one the rebuild made, with a new id and no icon
    // selected.
    ASSERT_NE(Box(), nullptr);
    EXPECT_NE(Box()->m_id, firstId);
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(Box()->m_icons[i]->m_selected) << i;
    EXPECT_EQ(sounds.Count("Select"), 0);
    Wait(1.0);

    // Rebuilding on a drag: the gone box must not scroll.
    window->m_boxW = 100.0f;
    window->HandleResize();
    Draw();
    ASSERT_EQ(Box()->m_hoverIndex, 1);
    int secondId = Box()->m_id;
    window->m_rebuildOnIconEvent = DialogInputEvent::TypeMouseDrag;
    window->m_heard.clear();
    Press();
    Drag(10, 0);
    Release();
    EXPECT_EQ(window->m_heard, (std::vector<Heard>{{DialogInputEvent::TypeMouseDown, "Icons"},
                                                   {DialogInputEvent::TypeMouseDown, "B"},
                                                   {DialogInputEvent::TypeMouseDrag, "Icons"},
                                                   {DialogInputEvent::TypeMouseDrag, "B"}}))
        << "the release finds no pressed box";
    ASSERT_NE(Box(), nullptr);
    // The drag's rebuild has replaced the box once more.
    EXPECT_NE(Box()->m_id, secondId);

    // Rebuilding while an icon is drawn stops the drawing of the gone box.
    window->m_rebuildOnDraw = true;
    Draw();
    EXPECT_FALSE(window->m_rebuildOnDraw);
    EXPECT_TRUE(m_skin->Drawn("Icon").empty());
    // With the flag cleared, the next draw shows the two icons visible in the new 100-wide box.
    Draw();
    EXPECT_EQ(m_skin->Drawn("Icon").size(), 2u);
}

TEST_F(CanvasTest, ScrollingToAnIconShowsItsCaption)
{
    IconBox* box = MakeBox(200, 100, 0, 10, IconBox::LayoutRow);
    // SetupTestIconBox swaps in twelve icons and switches to the grid layout, whatever the box had
    // before.
    box->SetupTestIconBox();
    ASSERT_EQ(box->m_icons.Size(), 12);
    EXPECT_EQ(box->m_layout, IconBox::LayoutGrid);
    EXPECT_EQ(box->m_icons[0]->m_name, "Test1");
    EXPECT_EQ(box->m_icons[5]->m_image, "icons/passport photo.bmp");
    EXPECT_EQ(box->m_icons[6]->m_image, "gui/file.bmp");
    EXPECT_EQ(box->m_icons[11]->m_caption, U"??? LANGUAGE ???");

    Draw();
    ScrollBar* vertical = Bar("IconsScrollbarV");
    ASSERT_NE(vertical, nullptr);
    EXPECT_EQ(vertical->m_numRows, 266) << "four rows of 65 and the top gap";
    EXPECT_EQ(Bar("IconsScrollbarH"), nullptr);
    // With three icons per row, icon 3 starts the second row and the bar scrolls to put its
    // caption's top at the view's top.
    box->ScrollToEnsureVisible(3);
    EXPECT_EQ(vertical->m_currentValue, 126) << "the caption's top";
    // Icon 11's caption would need 256, but the largest value is 266 - 100 = 166; index 12, past
    // the last icon, leaves the scroll where it was.
    box->ScrollToEnsureVisible(11);
    EXPECT_EQ(vertical->m_currentValue, 166) << "clamped";
    box->ScrollToEnsureVisible(12);
    EXPECT_EQ(vertical->m_currentValue, 166);
}

TEST(IconBoxSizes, ScaleToFitFillsTheBoxAtTheRatio)
{
    struct Case
    {
        int m_layout;
        float m_aspect;
        float m_iconW;
        float m_iconH;
    };
    // For a 200 x 80 box, a row fits the height less 22, giving 58 and a width of 58 x 1.5 = 87. A
    // grid fits the width less 22, giving 178 and a height of 178 / 2 = 89. A zero or negative
    // ratio leaves the icons at 55 x 55.
    const Case cases[] = {
        {IconBox::LayoutRow, 1.5f, 87.0f, 58.0f},
        {IconBox::LayoutGrid, 2.0f, 178.0f, 89.0f},
        {IconBox::LayoutRow, 0.0f, 55.0f, 55.0f},
        {IconBox::LayoutGrid, -1.0f, 55.0f, 55.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.m_layout << " at " << c.m_aspect);
        IconBox box;
        box.m_w = 200.0f;
        box.m_h = 80.0f;
        box.m_layout = c.m_layout;
        box.ScaleToFit(c.m_aspect);
        EXPECT_EQ(box.m_iconW, c.m_iconW);
        EXPECT_EQ(box.m_iconH, c.m_iconH);
    }
}

TEST(IconBoxIcons, CaptionsAndImagesAreSetOnlyWhenGiven)
{
    IconBox box;
    // An empty narrow string gives no caption; a non-empty one gives the placeholder text, while a
    // wide string is used as it stands.
    box.AddIcon("A", std::string(), "");
    box.AddIcon("B", std::string("key"), "b.bmp");
    box.AddIcon("C", U"Text", "");
    ASSERT_EQ(box.m_icons.Size(), 3);
    EXPECT_EQ(box.m_icons[0]->m_caption, U"");
    EXPECT_EQ(box.m_icons[1]->m_caption, U"??? LANGUAGE ???");
    EXPECT_EQ(box.m_icons[1]->m_image, "b.bmp");
    EXPECT_EQ(box.m_icons[2]->m_caption, U"Text");
    EXPECT_EQ(box.m_icons[2]->m_image, "");

    // Selecting an index past the last icon clears the earlier selection.
    box.SelectIcon(1);
    EXPECT_TRUE(box.m_icons[1]->m_selected);
    box.SelectIcon(5);
    EXPECT_FALSE(box.m_icons[1]->m_selected);

    box.m_hoverIndex = 2;
    // Leaves two icons, the second named X with no caption, and does not touch the hover index
    // even though it now points past the last icon.
    box.SetIcons(2, "X");
    ASSERT_EQ(box.m_icons.Size(), 2);
    EXPECT_EQ(box.m_icons[1]->m_name, "X");
    EXPECT_EQ(box.m_icons[1]->m_caption, U"");
    EXPECT_EQ(box.m_hoverIndex, 2) << "emptying keeps the hover index";
}

TEST(IconBoxDeathTest, AnIconWithoutANameIsABrokenInvariant)
{
    IconBox box;
    // The death message must contain the failed expression's text.
    EXPECT_DEATH(box.AddIcon("", U"Caption", ""), "!name.empty()");
}

}  // namespace
