/*
 * Checks the dialog component type table, the component factory, SetProperties and the base
 * drawing against expected rows of ids, names, skin operations and enabled flags. kTypeRows drives
 * most tests: the name and id lookups, the factory's type and enabled flag, and which skin
 * operation the base Render calls, as noted by RecordingSkin. kUnknownTypes supplies ids outside
 * the table to each of these. ButtonOnlySkin shows the default skin operations forwarding to
 * RenderButton, while windows and panels draw their own boxes into the fixture's recorded shapes.
 * The last tests lay factory-made components into a panel, check their boxes, and check that a
 * caption lets clicks through to a button.
 */
#include <climits>
#include <iterator>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "dialog/components/check_box.h"
#include "dialog/components/input_slider.h"
#include "dialog/components/progress_bar.h"
#include "dialog/components/scroll_bar.h"
#include "dialog/dialog_renderer.h"
#include "dialog_drawing_fixture.h"
#include "text/language_table.h"

// The type table, the factory, the base drawing and the plain skin.
namespace
{

// One expected row per component type; the rows run in id order from 0 to 17 with no gaps.
struct TypeRow
{
    int m_id;
    // The exact name GetTypeName must return for m_id, and which GetTypeId must map back to m_id.
    const char* m_name;
    // The skin operation the base Render calls; empty for none.
    const char* m_slot;
    // The m_enabled flag that a component made by the factory for this id must start with.
    bool m_enabled;
};

// Slot and type names differ in places: Scrollbar's slot is ScrollBar and MenuBoxItem's is
// MenuItem. An empty slot, as for Custom or Canvas, means the base Render must call no skin
// operation at all.
const TypeRow kTypeRows[] = {
    {0, "Custom", "", true},
    {1, "Button", "Button", true},
    {2, "Container", "Container", false},
    {3, "Caption", "Caption", false},
    {4, "TitleCaption", "TitleCaption", false},
    {5, "CheckBox", "CheckBox", true},
    {6, "InputField", "", false},
    {7, "InputSlider", "InputSlider", true},
    {8, "DropDownMenu", "", false},
    {9, "SelectionList", "", true},
    {10, "SelectionListItem", "SelectionListItem", true},
    {11, "Scrollbar", "ScrollBar", true},
    {12, "ProgressBar", "ProgressBar", true},
    {13, "Canvas", "", true},
    {14, "IconBox", "", true},
    {15, "IconBoxItem", "IconBoxItem", true},
    {16, "Menu", "", true},
    {17, "MenuBoxItem", "MenuItem", true},
};

// One id just below the table, one just past its end, one far past it and the smallest int.
// Together they catch a range check that tests only one side.
const int kUnknownTypes[] = {-1, 18, 99, INT_MIN};

// Notes every component operation called on it and the event it was given.
class RecordingSkin : public DialogRenderer
{
public:
    // Each override records the slot name and the event pointer in call order. IconBoxCaption is
    // recorded too, though no type row expects it.
    void RenderButton(DialogRenderEvent* event) override { Note("Button", event); }
    void RenderContainer(DialogRenderEvent* event) override { Note("Container", event); }
    void RenderCaption(DialogRenderEvent* event) override { Note("Caption", event); }
    void RenderTitleCaption(DialogRenderEvent* event) override { Note("TitleCaption", event); }
    void RenderCheckBox(DialogRenderEvent* event) override { Note("CheckBox", event); }
    void RenderInputSlider(DialogRenderEvent* event) override { Note("InputSlider", event); }
    void RenderSelectionListItem(DialogRenderEvent* event) override { Note("SelectionListItem", event); }
    void RenderScrollBar(DialogRenderEvent* event) override { Note("ScrollBar", event); }
    void RenderProgressBar(DialogRenderEvent* event) override { Note("ProgressBar", event); }
    void RenderIconBoxItem(DialogRenderEvent* event) override { Note("IconBoxItem", event); }
    void RenderIconBoxCaption(DialogRenderEvent* event) override { Note("IconBoxCaption", event); }
    void RenderMenuItem(DialogRenderEvent* event) override { Note("MenuItem", event); }

    // Parallel lists: entry i of m_slots and entry i of m_events come from the same call.
    std::vector<std::string> m_slots;
    std::vector<DialogRenderEvent*> m_events;

private:
    void Note(const char* slot, DialogRenderEvent* event)
    {
        m_slots.push_back(slot);
        m_events.push_back(event);
    }
};

// The recorded shape's to field is compared with the size, not with the far corner. Outlines
// (KindRect) must also be one pixel wide; fills get no width check.
void ExpectShape(const Shape& shape, Shape::Kind kind, Vector2 corner, Vector2 size, const Colour& colour)
{
    EXPECT_EQ(shape.kind, kind);
    EXPECT_EQ(shape.from, corner);
    EXPECT_EQ(shape.to, size);
    EXPECT_EQ(shape.colour, colour);
    if (kind == Shape::KindRect)
    {
        EXPECT_EQ(shape.width, 1.0f);
    }
}

// Restyles only the button; everything that falls back to it comes here.
class ButtonOnlySkin : public DialogRenderer
{
public:
    // Only this operation is overridden, so every other call reaches DialogRenderer's own version.
    void RenderButton(DialogRenderEvent* event) override { m_buttons.push_back(event); }

    std::vector<DialogRenderEvent*> m_buttons;
};

// Ids map to names exactly, while names map back to ids ignoring case.
TEST(DialogComponentTypes, NamesAndIdsMatchTheTableInAnyCase)
{
    for (const TypeRow& row : kTypeRows)
    {
        SCOPED_TRACE(row.m_name);
        EXPECT_EQ(DialogComponent::GetTypeName(row.m_id), row.m_name);
        EXPECT_EQ(DialogComponent::GetTypeId(row.m_name), row.m_id);
    }
    // Any id outside 0..17 must give an empty name rather than reading past the table.
    for (int id : kUnknownTypes)
        EXPECT_EQ(DialogComponent::GetTypeName(id), "") << id;

    // The lookups accept any case ("SCROLLBAR" gives 11) but only whole type names. A slot name
    // ("MenuItem"), a trailing space and an extra letter all give -1.
    struct
    {
        const char* m_name;
        int m_id;
    } lookups[] = {{"scrollbar", 11}, {"SCROLLBAR", 11}, {"ScrollBar", 11}, {"menuboxitem", 17},
                   {"MenuItem", -1},  {"", -1},          {"Button ", -1},   {"Scrollbars", -1}};
    for (const auto& lookup : lookups)
        EXPECT_EQ(DialogComponent::GetTypeId(lookup.m_name), lookup.m_id) << '"' << lookup.m_name << '"';
}

// With no language table a placeholder is returned. With an empty table the key "dialogcomponent_"
// plus the type name comes back unchanged.
TEST(DialogComponentTypes, TranslatedNamesLookUpTheTypeNameKeyOnlyForKnownTypes)
{
    // The placeholder check needs no table installed, so no earlier test may leave one behind.
    ASSERT_EQ(g_languageTable, nullptr);
    EXPECT_EQ(DialogComponent::GetTypeNameTranslated(11), U"??? LANGUAGE ???");
    // An empty table shows a key as itself, so the key's case is visible.
    LanguageTable table;
    g_languageTable = &table;
    // The key keeps the type name's own case: Scrollbar, not the slot spelling ScrollBar.
    EXPECT_EQ(DialogComponent::GetTypeNameTranslated(11), U"dialogcomponent_Scrollbar");
    EXPECT_EQ(DialogComponent::GetTypeNameTranslated(4), U"dialogcomponent_TitleCaption");
    for (int id : kUnknownTypes)
        EXPECT_EQ(DialogComponent::GetTypeNameTranslated(id), U"") << id;
    g_languageTable = nullptr;
    // With the table gone, an unknown id still gives "" and not the placeholder, so the range
    // check comes before the table check.
    EXPECT_EQ(DialogComponent::GetTypeNameTranslated(18), U"") << "no lookup for an unknown type";
}

// Every id in the table, and every unknown id, must yield a component carrying that id.
TEST(DialogComponentFactory, MakesTheTypesClassWithItsTypeAndEnabledFlag)
{
    for (const TypeRow& row : kTypeRows)
    {
        SCOPED_TRACE(row.m_name);
        std::unique_ptr<DialogComponent> component(DialogComponent::CreateDialogComponent(row.m_id));
        EXPECT_EQ(component->m_type, row.m_id);
        EXPECT_EQ(component->m_enabled, row.m_enabled);
    }
    // Destroying the component before its type_info reference is used is allowed, because
    // type_info objects live for the whole program.
    auto classOf = [](int type) -> const std::type_info& {
        std::unique_ptr<DialogComponent> component(DialogComponent::CreateDialogComponent(type));
        return typeid(*component);
    };
    EXPECT_EQ(classOf(DialogComponent::TypeCheckBox), typeid(CheckBox));
    EXPECT_EQ(classOf(DialogComponent::TypeInputSlider), typeid(InputSlider));
    EXPECT_EQ(classOf(DialogComponent::TypeScrollbar), typeid(ScrollBar));
    EXPECT_EQ(classOf(DialogComponent::TypeProgressBar), typeid(ProgressBar));
    // Ids 0 to 4 (Custom to TitleCaption) get the plain base class.
    for (int plain : {0, 1, 2, 3, 4})
        EXPECT_EQ(classOf(plain), typeid(DialogComponent)) << plain;
    // Unknown ids are not rejected. They give a plain, enabled component that keeps the id exactly
    // as given, INT_MIN included.
    for (int id : kUnknownTypes)
    {
        std::unique_ptr<DialogComponent> component(DialogComponent::CreateDialogComponent(id));
        EXPECT_EQ(typeid(*component), typeid(DialogComponent)) << id;
        EXPECT_EQ(component->m_type, id);
        EXPECT_TRUE(component->m_enabled) << id;
    }
    // A bar built directly sets its own type, without passing through the factory.
    EXPECT_EQ(ScrollBar().m_type, DialogComponent::TypeScrollbar) << "a bar made with new is one too";
}

TEST(DialogComponentProperties, EmptyTextsKeepTheOldOnesWhileTheGeometryIsAlwaysStored)
{
    DialogComponent component;
    component.SetProperties("Name", 1, 2, 3, 4, U"Caption", U"Second");
    // Empty name, caption and second text keep the old values, while x, y, w and h are overwritten
    // every time.
    component.SetProperties("", 5, 6, 7, 8, U"", U"");
    EXPECT_EQ(component.m_name, "Name");
    EXPECT_EQ(component.m_caption, U"Caption");
    EXPECT_EQ(component.m_secondaryText, U"Second");
    EXPECT_EQ(component.m_x, 5.0f);
    EXPECT_EQ(component.m_y, 6.0f);
    EXPECT_EQ(component.m_w, 7.0f);
    EXPECT_EQ(component.m_h, 8.0f);

    // The short form captions with the name, which is empty here, and
    // always sets the blank second text.
    component.SetProperties("", 9, 9, 9, 9);
    // The empty name leaves the old name and caption in place, but the second text becomes a
    // single space rather than staying "Second".
    EXPECT_EQ(component.m_name, "Name");
    EXPECT_EQ(component.m_caption, U"Caption");
    EXPECT_EQ(component.m_secondaryText, U" ");
    EXPECT_EQ(component.m_x, 9.0f);

    // With a non-empty name the short form sets both the name and the caption to it, here "Other".
    component.SetProperties("Other", 0, 0, 1, 1);
    EXPECT_EQ(component.m_name, "Other");
    EXPECT_EQ(component.m_caption, U"Other");
}

class DialogComponentDrawing : public DialogDrawingFixture
{
protected:
    // The skin operations that the base Render of a component of the type
    // calls, each with the event it was given.
    std::vector<std::string> SlotsOfType(int type)
    {
        // Each call installs a fresh skin so that its lists hold only this Render's calls.
        auto* skin = new RecordingSkin;
        m_manager.SetRenderer(skin);
        DialogComponent component;
        component.m_type = type;
        DialogRenderEvent event;
        event.m_component = &component;
        component.Render(&event);
        // Every recorded call must carry the very event pointer given to Render.
        for (DialogRenderEvent* passed : skin->m_events)
            EXPECT_EQ(passed, &event);
        return skin->m_slots;
    }
};

// Each known type must call exactly its row's operation once, and each unknown type must call
// none.
TEST_F(DialogComponentDrawing, BaseRenderCallsTheSkinOperationOfItsTypeOnly)
{
    using Slots = std::vector<std::string>;
    for (const TypeRow& row : kTypeRows)
    {
        // An empty m_slot, whose first character is the terminator, expects an empty list.
        Slots expected = *row.m_slot ? Slots{row.m_slot} : Slots{};
        EXPECT_EQ(SlotsOfType(row.m_id), expected) << row.m_name;
    }
    for (int id : kUnknownTypes)
        EXPECT_EQ(SlotsOfType(id), Slots{}) << id;

    // Without a skin or a manager there is nothing to draw with.
    m_manager.SetRenderer(nullptr);
    DialogComponent button;
    DialogRenderEvent event;
    event.m_component = &button;
    button.Render(&event);
    // The second Render has neither a manager nor a skin; both calls must leave the shape list
    // empty.
    g_dialogManager = nullptr;
    button.Render(&event);
    EXPECT_TRUE(m_screenRecorder.m_shapes.empty());
}

// Each default operation forwards to RenderButton with the same event. Containers, windows and
// panels instead draw their own boxes.
TEST_F(DialogComponentDrawing, SkinRestylingTheButtonRestylesEveryComponentButNotWindows)
{
    using Slot = void (DialogRenderer::*)(DialogRenderEvent*);
    // Member pointers let one loop call each default operation on the same skin.
    const struct
    {
        const char* m_name;
        Slot m_slot;
    } fallbacks[] = {
        {"Caption", &DialogRenderer::RenderCaption},
        {"TitleCaption", &DialogRenderer::RenderTitleCaption},
        {"CheckBox", &DialogRenderer::RenderCheckBox},
        {"InputSlider", &DialogRenderer::RenderInputSlider},
        {"SelectionListItem", &DialogRenderer::RenderSelectionListItem},
        {"ScrollBar", &DialogRenderer::RenderScrollBar},
        {"ProgressBar", &DialogRenderer::RenderProgressBar},
        {"IconBoxItem", &DialogRenderer::RenderIconBoxItem},
        {"IconBoxCaption", &DialogRenderer::RenderIconBoxCaption},
        {"MenuItem", &DialogRenderer::RenderMenuItem},
    };
    ButtonOnlySkin skin;
    DialogComponent component;
    component.m_w = 30;
    component.m_h = 10;
    DialogRenderEvent event;
    event.m_component = &component;
    for (const auto& fallback : fallbacks)
    {
        // The list is cleared per call, so each default must forward exactly once.
        skin.m_buttons.clear();
        (skin.*fallback.m_slot)(&event);
        EXPECT_EQ(skin.m_buttons, std::vector<DialogRenderEvent*>{&event}) << fallback.m_name;
    }
    skin.m_buttons.clear();
    // RenderContainer is not in the list: it must neither forward to the button nor draw anything.
    skin.RenderContainer(&event);
    EXPECT_TRUE(m_screenRecorder.m_shapes.empty()) << "the plain button never drew";

    DialogWindow window;
    window.m_x = 10;
    window.m_y = 20;
    window.m_w = 300;
    window.m_h = 200;
    skin.BeginRenderWindow(&window);
    skin.RenderWindow(&window);
    skin.RenderPanel(&window);
    skin.EndRenderWindow(&window);
    EXPECT_TRUE(skin.m_buttons.empty()) << "containers and windows do not fall back";
    const std::vector<Shape>& shapes = m_screenRecorder.m_shapes;
    // Four shapes: the window's fill then its outline, followed by the panel's fill and outline.
    ASSERT_EQ(shapes.size(), 4u) << "a window and a panel look alike";
    for (int i : {0, 2})
    {
        // i = 0 checks the window and i = 2 checks the panel. Each is a black fill at alpha 200
        // plus a white outline over (10, 20) sized 300 x 200.
        ExpectShape(shapes[i], Shape::KindRectFill, {10, 20}, {300, 200}, Colour(0, 0, 0, 200));
        ExpectShape(shapes[i + 1], Shape::KindRect, {10, 20}, {300, 200}, White);
    }

    float x = 0;
    float y = 0;
    // A window's screen position is its own corner, so the outputs become (10, 20) whatever they
    // held before.
    skin.CalculateScreenPosition(&window, x, y);
    EXPECT_EQ(x, 10.0f);
    EXPECT_EQ(y, 20.0f);
}

TEST_F(DialogComponentDrawing, PlainSkinDrawsValueComponentsAsTranslucentBoxesInThePanel)
{
    // A panel at (100, 50) sized 300 x 200; being a panel, it draws as the same fill and outline
    // pair as a window.
    auto* panel = new RecordingWindow(nullptr);
    panel->m_panel = true;
    panel->SetPosition(100, 50);
    panel->SetSize(300, 200);
    m_manager.RegisterWindow(panel, nullptr);
    const int types[] = {DialogComponent::TypeCheckBox, DialogComponent::TypeInputSlider,
                         DialogComponent::TypeScrollbar, DialogComponent::TypeProgressBar};
    float y = 10;
    for (int type : types)
    {
        // The factory gives CheckBox, InputSlider, ScrollBar and ProgressBar their own classes.
        // The plain skin must still draw each one as a box.
        DialogComponent* component = DialogComponent::CreateDialogComponent(type);
        // The bar has no caption: it is still a box.
        if (type == DialogComponent::TypeScrollbar)
            component->SetProperties("", 20, y, 80, 16, U"", U"");
        else
            component->SetProperties(DialogComponent::GetTypeName(type), 20, y, 80, 16);
        panel->AddComponent(component);
        // The components sit at y = 10, 40, 70 and 100 within the panel.
        y += 30;
    }
    m_manager.Render();

    const std::vector<Shape>& shapes = m_screenRecorder.m_shapes;
    // Two shapes for the panel plus a fill and an outline per component: 2 + 2 x 4 = 10.
    ASSERT_EQ(shapes.size(), 2u + 2u * std::size(types));
    ExpectShape(shapes[0], Shape::KindRectFill, {100, 50}, {300, 200}, Colour(0, 0, 0, 200));
    ExpectShape(shapes[1], Shape::KindRect, {100, 50}, {300, 200}, White);
    for (size_t i = 0; i < std::size(types); ++i)
    {
        SCOPED_TRACE(DialogComponent::GetTypeName(types[i]));
        // Screen corner = panel corner + component offset. For i = 2 that is (100 + 20, 50 + 70) =
        // (120, 120).
        const Vector2 corner(120.0f, 60.0f + 30.0f * static_cast<float>(i));
        // Components are drawn dimmer than windows: the fill is at alpha 100 and the outline is
        // white at alpha 150.
        ExpectShape(shapes[2 + 2 * i], Shape::KindRectFill, corner, {80, 16}, Colour(0, 0, 0, 100));
        ExpectShape(shapes[3 + 2 * i], Shape::KindRect, corner, {80, 16}, Colour(255, 255, 255, 150));
    }
}

// The caption lies over the button yet is never the target of mouse events.
TEST_F(DialogFixture, CaptionFromTheFactoryLetsClicksThroughToTheButtonUnderIt)
{
    RecordingWindow* window = OpenWindow(100, 100, 200, 150);
    int button = AddButton(window, "Under", 20, 40);
    // The window sits at (100, 100), so the caption covers screen x 110..260 and y 130..190,
    // including the press point (130, 150).
    DialogComponent* caption = DialogComponent::CreateDialogComponent(DialogComponent::TypeCaption);
    caption->SetProperties("Over", 10, 30, 150, 60);
    int captionId = window->AddComponent(caption);

    MoveTo(130, 150);
    Press();
    Release();
    const int w = window->m_id;
    using E = DialogInputEvent;
    // Down, up and click all name the button, in that order, even though the caption lies above
    // it.
    EXPECT_EQ(m_log, (std::vector<ReceivedEvent>{{w, E::TypeMouseDown, button, 0},
                                                 {w, E::TypeMouseUp, button, 0},
                                                 {w, E::TypeMouseClick, button, 0}}));
    // Beside the button the press falls on the window's body.
    MoveTo(240, 180);
    // This press at (240, 180) still lies inside the caption's area.
    Press();
    Release();
    // Across both presses no logged event may name the caption.
    for (const ReceivedEvent& event : m_log)
        EXPECT_NE(event.m_componentId, captionId) << event;
}

}  // namespace
