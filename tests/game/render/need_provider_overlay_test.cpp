#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "recording_screen_fixture.h"
#include "tosser/fast_list.h"
#include "world/people/entity_needs_library.h"
#include "world/people/prisoner.h"

// The "NeedProviders" view taken down call by call: a bar per provider in
// the world, and the count by name on the screen.
namespace
{

class NeedProviderOverlayTest : public RecordingScreenFixture
{
protected:
    EntityNeedsLibrary& Library() { return *m_world->m_entityNeedsLibrary; }

    // The object's record made from the template of that name.
    NeedProvider* RecordOf(WorldObject* object, const std::string& name)
    {
        FastList<NeedProvider*> records;
        Library().ListExistingProviders(object->m_id, records);
        for (int i = 0; i < records.Size(); ++i)
        {
            if (name == EntityNeedsLibrary::GetProvider(records[i]->m_template).m_name)
                return records[i];
        }
        ADD_FAILURE() << "no " << name;
        return nullptr;
    }

    // The bar drawn across the record's place, if any.
    const Shape* BarAt(const NeedProvider& record) const
    {
        for (const Shape& shape : m_renderer.m_shapes)
        {
            if (shape.kind == Shape::KindRectFill && std::fabs(shape.from.x - (record.m_pos.x - 0.4f)) < 1e-5f &&
                std::fabs(shape.from.y - (record.m_pos.y - 0.075f)) < 1e-5f)
                return &shape;
        }
        return nullptr;
    }
};

// A bed at eight in the morning: its "Sleep" is for the night only, its
// "Relax" is usable; holding either holds both.
struct BarCase
{
    bool m_held;
    const char* m_template;
    Colour m_colour;
};

const BarCase kBarCases[] = {
    {false, "Relax", Colour(50, 50, 255, 220)},
    {false, "Sleep", Colour(255, 0, 0, 110)},
    {true, "Relax", Colour(50, 50, 255, 50)},
    {true, "Sleep", Colour(255, 0, 0, 25)},
};

TEST_F(NeedProviderOverlayTest, ABarIsBlueWhileUsableRedWhileNotAndFadesWhileHeld)
{
    WorldObject* bed = Place(WorldObject::TypeBed, 6.5f, 6.5f);
    ASSERT_EQ(static_cast<int>(m_world->m_timeIndex / 60.0f) % 24, 8);
    for (const BarCase& bar : kBarCases)
    {
        SCOPED_TRACE(std::string(bar.m_template) + (bar.m_held ? " held" : " free"));
        NeedProvider* record = RecordOf(bed, bar.m_template);
        ASSERT_NE(record, nullptr);
        if (bar.m_held)
            Library().NotifyCapture(RecordOf(bed, "Sleep")->m_id, ObjectId(7, 7));
        m_renderer.m_shapes.clear();
        Library().RenderDebug();
        const Shape* drawn = BarAt(*record);
        ASSERT_NE(drawn, nullptr);
        EXPECT_EQ(drawn->colour, bar.m_colour);
        if (bar.m_held)
            Library().NotifyRelease(RecordOf(bed, "Sleep")->m_id);
    }
}

TEST_F(NeedProviderOverlayTest, ABarIsOutlinedAndLabelledWithTheRecordsIdAndUse)
{
    WorldObject* tv = Place(WorldObject::TypeTv, 3.5f, 4.5f);
    NeedProvider* record = RecordOf(tv, "WatchTv");
    ASSERT_NE(record, nullptr);
    // Glyphs wide enough that the label outgrows its bar.
    m_renderer.m_glyphWidth = 1.0f;
    Library().RenderDebug();

    const Shape* bar = BarAt(*record);
    ASSERT_NE(bar, nullptr);
    EXPECT_FLOAT_EQ(bar->to.x, 0.8f);
    EXPECT_FLOAT_EQ(bar->to.y, 0.15f);
    std::vector<Shape> outlines = Find(m_renderer.m_shapes, Shape::KindRect, Colour(250, 250, 255, 255));
    ASSERT_EQ(outlines.size(), 1u);
    EXPECT_EQ(outlines[0].from, bar->from);
    EXPECT_EQ(outlines[0].to, bar->to);
    const RecordedText* label = m_renderer.FindText(".WatchTv");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text, std::to_string(record->m_id.m_uniqueId) + ".WatchTv");
    EXPECT_EQ(label->colour, White);
    // At its full height, centred on the record, not shrunk to the bar.
    EXPECT_FLOAT_EQ(label->size, 0.15f);
    EXPECT_FLOAT_EQ(label->at.x, record->m_pos.x - 0.15f * static_cast<float>(label->text.size()) / 2.0f);
    EXPECT_FLOAT_EQ(label->at.y, record->m_pos.y - 0.075f);
}

TEST_F(NeedProviderOverlayTest, ASelectedPrisonerSeesOnlyWhatHeMayUse)
{
    // Outside any room: no prisoner may use it.
    WorldObject* tv = Place(WorldObject::TypeTv, 3.5f, 4.5f);
    WorldObject* prisoner = Place(WorldObject::TypeEntityPrisoner, 8.5f, 8.5f);

    m_app.m_interface.AddToSelection(prisoner->m_id);
    Library().RenderDebug();
    EXPECT_TRUE(m_renderer.m_shapes.empty());

    // Anything else selected leaves the view whole.
    m_app.m_interface.ClearSelection();
    m_app.m_interface.AddToSelection(tv->m_id);
    Library().RenderDebug();
    EXPECT_EQ(Find(m_renderer.m_shapes, Shape::KindRectFill, Colour(50, 50, 255, 220)).size(), 1u);
}

TEST_F(NeedProviderOverlayTest, TheScreenListCountsRecordsByNameInNameOrder)
{
    Place(WorldObject::TypeTv, 3.5f, 4.5f);
    Place(WorldObject::TypeBed, 6.5f, 6.5f);
    Place(WorldObject::TypeBench, 10.5f, 3.5f);
    WorldObject* bench = Place(WorldObject::TypeBench, 10.5f, 8.5f);
    // Its records' slots are freed, not counted.
    m_world->RemoveObject(bench->m_id);
    Library().Render2DDebug();

    const std::vector<std::string> rows = {"1  Relax", "4  Sit", "1  Sleep", "1  WatchTv",
                                           "Total Need providers : 7"};
    ASSERT_EQ(m_renderer.m_texts.size(), rows.size());
    std::vector<Shape> boxes = Find(m_renderer.m_shapes, Shape::KindRectFill, Colour(0, 0, 0, 200));
    ASSERT_EQ(boxes.size(), rows.size());
    for (size_t row = 0; row < rows.size(); ++row)
    {
        float top = 50.0f + 20.0f * static_cast<float>(row);
        EXPECT_EQ(m_renderer.m_texts[row].text, rows[row]);
        EXPECT_EQ(m_renderer.m_texts[row].at, Vector2(50.0f, top));
        EXPECT_EQ(m_renderer.m_texts[row].colour, White);
        EXPECT_FLOAT_EQ(m_renderer.m_texts[row].size, 20.0f);
        EXPECT_EQ(boxes[row].from, Vector2(50.0f, top));
        EXPECT_EQ(boxes[row].to, Vector2(200.0f, 20.0f));
    }
}

}  // namespace
