#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "filesys/text_reader.h"
#include "math/vector2.h"
#include "render/sprite_bank.h"
#include "test_data_folder.h"
#include "tosser/directory.h"

namespace
{

// Banks read "data/<name>.spritebank" from the fixtures of this folder.
class SpriteBankTest : public ::testing::Test
{
protected:
    static Sprite MakeSprite(int x, int y, int w, int h, int rotateType)
    {
        Sprite sprite;
        sprite.m_x = x;
        sprite.m_y = y;
        sprite.m_w = w;
        sprite.m_h = h;
        sprite.m_rotateType = rotateType;
        return sprite;
    }

    TestDataFolder m_data{"sprite_bank"};
    SpriteBank m_bank;
};

void ExpectDefaultSprite(const Sprite& sprite)
{
    EXPECT_EQ(sprite.m_name, "New");
    EXPECT_EQ(sprite.m_x, 0);
    EXPECT_EQ(sprite.m_y, 0);
    EXPECT_EQ(sprite.m_w, 0);
    EXPECT_EQ(sprite.m_h, 0);
    EXPECT_EQ(sprite.m_rotateType, 0);
    EXPECT_FALSE(sprite.m_topAligned);
}

TEST_F(SpriteBankTest, LoadKeepsTheHolesBetweenIds)
{
    m_bank.Load("holes");
    ASSERT_EQ(m_bank.NumSpriteSlots(), 5);

    Sprite bed = m_bank.GetSprite(0);
    EXPECT_EQ(bed.m_name, "Bed");
    EXPECT_EQ(bed.m_x, 10);
    EXPECT_EQ(bed.m_y, 20);
    EXPECT_EQ(bed.m_w, 2);
    EXPECT_EQ(bed.m_h, 3);
    EXPECT_EQ(bed.m_rotateType, 1);
    EXPECT_TRUE(m_bank.GetSprite(3).m_topAligned);

    // Empty slots, ids out of range, an entry beyond Size and names that are
    // not "[i %d]" all leave the default sprite.
    for (int id : {1, 2, 4, 5, 7, -1})
        ExpectDefaultSprite(m_bank.GetSprite(id));
    EXPECT_EQ(m_bank.LookupSpriteId("Beyond"), -1);
    EXPECT_EQ(m_bank.LookupSpriteId("NotAnIndex"), -1);
    EXPECT_EQ(m_bank.LookupSpriteId("Stray"), -1);
}

TEST_F(SpriteBankTest, GetSpriteHandsOutACopy)
{
    m_bank.Load("holes");
    Sprite copy = m_bank.GetSprite(0);
    int w = 2;
    int h = 3;
    m_bank.ApplyRotation(copy, Vector2(-1.0f, 0.0f), w, h);
    copy.m_name = "Changed";

    Sprite again = m_bank.GetSprite(0);
    EXPECT_EQ(again.m_name, "Bed");
    EXPECT_EQ(again.m_x, 10);
    EXPECT_EQ(again.m_facing, Sprite::FacingDown);
}

TEST_F(SpriteBankTest, LookupIsExactAndTakesTheLowestSlot)
{
    m_bank.Load("duplicates");
    EXPECT_EQ(m_bank.LookupSpriteId("Twin"), 1);
    EXPECT_EQ(m_bank.LookupSpriteId("twin"), -1);
    EXPECT_EQ(m_bank.LookupSpriteId("Missing"), -1);
    // The first entry for slot 1 wins over a later one with the same index.
    EXPECT_EQ(m_bank.LookupSpriteId("Shadow"), -1);

    Sprite* twin = m_bank.LookupSprite("Twin");
    ASSERT_NE(twin, nullptr);
    EXPECT_EQ(twin->m_x, 1);
    EXPECT_EQ(m_bank.LookupSprite("Missing"), nullptr);
}

TEST_F(SpriteBankTest, BadFilesLeaveAnEmptyBank)
{
    // No file, sections without a usable Size, and a Size no array may hold.
    for (const char* name : {"missing", "malformed", "huge"})
    {
        SpriteBank bank;
        bank.Load(name);
        EXPECT_EQ(bank.NumSpriteSlots(), 0) << name;
        EXPECT_EQ(bank.NumMarkerSlots(), 0) << name;
        ExpectDefaultSprite(bank.GetSprite(0));
    }
}

TEST_F(SpriteBankTest, ResetEmptiesTheBank)
{
    m_bank.Load("holes");
    m_bank.Reset();
    EXPECT_EQ(m_bank.NumSpriteSlots(), 0);
    EXPECT_EQ(m_bank.NumMarkerSlots(), 0);
    EXPECT_EQ(m_bank.LookupSpriteId("Bed"), -1);
}

struct RotationCase
{
    int rotateType;
    Vector2 direction;
    int facing;
    int x, y, w, h;  // the frame chosen
    bool swapsFootprint;
};

TEST_F(SpriteBankTest, ApplyRotationChoosesTheFrameForTheFacing)
{
    // Every case starts from the stored frame (10, 20, 2, 3) and a 2 x 3 footprint.
    const RotationCase cases[] = {
        {1, Vector2(0.0f, 1.0f), Sprite::FacingDown, 10, 20, 2, 3, false},
        {1, Vector2(0.0f, -1.0f), Sprite::FacingUp, 12, 20, 2, 3, false},
        {1, Vector2(-1.0f, 0.0f), Sprite::FacingLeft, 14, 21, 3, 2, true},
        {1, Vector2(1.0f, 0.0f), Sprite::FacingRight, 14, 21, 3, 2, true},
        {2, Vector2(0.0f, -1.0f), Sprite::FacingUp, 10, 20, 2, 3, false},
        {2, Vector2(1.0f, 0.0f), Sprite::FacingRight, 12, 21, 3, 2, true},
        {3, Vector2(0.0f, -1.0f), Sprite::FacingUp, 12, 20, 2, 3, false},
        {3, Vector2(-1.0f, 0.0f), Sprite::FacingLeft, 14, 20, 2, 3, false},
        {0, Vector2(-1.0f, 0.0f), Sprite::FacingLeft, 10, 20, 2, 3, false},
        {4, Vector2(1.0f, 0.0f), Sprite::FacingRight, 10, 20, 2, 3, false},
        // A zero direction, and a tie, face down.
        {1, Vector2(0.0f, 0.0f), Sprite::FacingDown, 10, 20, 2, 3, false},
        {1, Vector2(1.0f, 1.0f), Sprite::FacingDown, 10, 20, 2, 3, false},
    };
    for (const RotationCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "RotateType " << c.rotateType << " direction (" << c.direction.x << ", "
                                        << c.direction.y << ")");
        Sprite sprite = MakeSprite(10, 20, 2, 3, c.rotateType);
        int w = 2;
        int h = 3;
        m_bank.ApplyRotation(sprite, c.direction, w, h);
        EXPECT_EQ(sprite.m_facing, c.facing);
        EXPECT_EQ(sprite.m_x, c.x);
        EXPECT_EQ(sprite.m_y, c.y);
        EXPECT_EQ(sprite.m_w, c.w);
        EXPECT_EQ(sprite.m_h, c.h);
        EXPECT_EQ(w, c.swapsFootprint ? 3 : 2);
        EXPECT_EQ(h, c.swapsFootprint ? 2 : 3);
    }
}

TEST_F(SpriteBankTest, EightWaySpritesStepLeftBySector)
{
    const float pi = std::numbers::pi_v<float>;
    auto frameFor = [&](float angleFromUpLeft) {
        // The up-left diagonal turned clockwise on screen (y grows downwards).
        float base = -3.0f * pi / 4.0f;
        Vector2 direction(std::cos(base + angleFromUpLeft), std::sin(base + angleFromUpLeft));
        Sprite sprite = MakeSprite(100, 0, 4, 4, 5);
        int w = 1;
        int h = 1;
        m_bank.ApplyRotation(sprite, direction, w, h);
        return sprite.m_x;
    };
    const Vector2 upLeft(-1.0f / std::numbers::sqrt2_v<float>, -1.0f / std::numbers::sqrt2_v<float>);
    Sprite stored = MakeSprite(100, 0, 4, 4, 6);
    int w = 1;
    int h = 1;
    m_bank.ApplyRotation(stored, upLeft, w, h);
    EXPECT_EQ(stored.m_x, 100);

    // Within an eighth of a half turn either side the stored frame stays.
    EXPECT_EQ(frameFor(pi / 8.0f - 0.01f), 100);
    EXPECT_EQ(frameFor(-pi / 8.0f + 0.01f), 100);
    EXPECT_EQ(frameFor(pi / 4.0f), 96);
    EXPECT_EQ(frameFor(pi), 84);
    EXPECT_EQ(frameFor(7.0f * pi / 4.0f), 72);
    // The sector is never more than seven frames, also for a direction longer
    // than a unit.
    Sprite longer = MakeSprite(100, 0, 4, 4, 5);
    m_bank.ApplyRotation(longer, Vector2(-5.0f, -5.0f), w, h);
    EXPECT_EQ(longer.m_x, 100);
}

TEST_F(SpriteBankTest, MarkerOffsetsAreFractionsOfTheFrame)
{
    m_bank.Load("holes");
    Sprite bed = m_bank.GetSprite(0);

    // Two markers of index 0 inside the frame: the lower slot answers.
    float fx = -1.0f;
    float fy = -1.0f;
    ASSERT_TRUE(m_bank.GetMarkerOffset(bed, 0, fx, fy));
    EXPECT_FLOAT_EQ(fx, 0.5f);
    EXPECT_FLOAT_EQ(fy, 0.5f);

    // Edges count as inside.
    ASSERT_TRUE(m_bank.GetMarkerOffset(bed, 1, fx, fy));
    EXPECT_FLOAT_EQ(fx, 0.0f);
    EXPECT_FLOAT_EQ(fy, 1.0f);

    // Facing right, a rotating sprite's frame is mirrored.
    bed.m_facing = Sprite::FacingRight;
    ASSERT_TRUE(m_bank.GetMarkerOffset(bed, 1, fx, fy));
    EXPECT_FLOAT_EQ(fx, 1.0f);

    // No marker: false and the outputs untouched.
    fx = 7.0f;
    fy = 8.0f;
    EXPECT_FALSE(m_bank.GetMarkerOffset(bed, 2, fx, fy));
    int w = 2;
    int h = 3;
    Sprite turned = m_bank.GetSprite(0);
    m_bank.ApplyRotation(turned, Vector2(-1.0f, 0.0f), w, h);
    EXPECT_FALSE(m_bank.GetMarkerOffset(turned, 0, fx, fy));
    EXPECT_EQ(fx, 7.0f);
    EXPECT_EQ(fy, 8.0f);
}

TEST_F(SpriteBankTest, MarkerOnAFlatSpriteIsRefused)
{
    // A marker on the edge of a sprite of no width or height has no fraction
    // of it: the answer is no marker, never a division by zero.
    m_bank.Load("holes");
    for (const Sprite& flat : {MakeSprite(10, 21, 0, 2, 0), MakeSprite(10, 21, 2, 0, 0)})
    {
        float fx = 7.0f;
        float fy = 8.0f;
        EXPECT_FALSE(m_bank.GetMarkerOffset(flat, 1, fx, fy));
        EXPECT_EQ(fx, 7.0f);
        EXPECT_EQ(fy, 8.0f);
    }
}

TEST_F(SpriteBankTest, EightWaySectorsIgnoreLengthAndSurviveZero)
{
    // Unnormalised diagonals and axes give the sector of their angle; the
    // zero vector keeps the stored frame instead of turning into NaN.
    const struct
    {
        Vector2 direction;
        int x;
    } cases[] = {
        {Vector2(-3.0f, -3.0f), 100}, {Vector2(0.0f, -7.0f), 96}, {Vector2(4.0f, -4.0f), 92},
        {Vector2(0.5f, 0.0f), 88},    {Vector2(9.0f, 9.0f), 84},  {Vector2(0.0f, 0.0f), 100},
    };
    for (const auto& c : cases)
    {
        for (int rotateType : {5, 6})
        {
            Sprite sprite = MakeSprite(100, 0, 4, 4, rotateType);
            int w = 1;
            int h = 1;
            m_bank.ApplyRotation(sprite, c.direction, w, h);
            EXPECT_EQ(sprite.m_x, c.x) << c.direction.x << ", " << c.direction.y;

            Vector2 pos(0.0f, 0.0f), right, up;
            m_bank.GetSpritePosition(sprite, c.direction, 1, 1, pos, right, up);
            EXPECT_TRUE(std::isfinite(right.x) && std::isfinite(right.y) && std::isfinite(up.x) && std::isfinite(up.y));
        }
    }
}

TEST_F(SpriteBankTest, TextureRectanglesCountFromTheAtlasTop)
{
    m_bank.LoadImage(nullptr, 128, 128);
    EXPECT_FALSE(m_bank.Loaded());  // a grid without a picture
    EXPECT_EQ(m_bank.GetTextureId(), -1);

    float u, v, uw, vh;
    m_bank.GetTexCoords(4, 8, 2, 3, u, v, uw, vh);
    EXPECT_FLOAT_EQ(u, 0.03125f);
    EXPECT_FLOAT_EQ(v, 0.9375f);
    EXPECT_FLOAT_EQ(uw, 0.015625f);
    EXPECT_FLOAT_EQ(vh, -0.0234375f);

    // A side view facing right is the left one mirrored; other types never.
    Sprite side = MakeSprite(4, 8, 2, 3, 1);
    side.m_facing = Sprite::FacingRight;
    m_bank.GetTexCoords(side, u, v, uw, vh);
    EXPECT_FLOAT_EQ(u, 0.046875f);
    EXPECT_FLOAT_EQ(uw, -0.015625f);
    side.m_rotateType = 0;
    m_bank.GetTexCoords(side, u, v, uw, vh);
    EXPECT_FLOAT_EQ(u, 0.03125f);
}

TEST_F(SpriteBankTest, SpritePositionStretchesToThePictureKeepingAnEdge)
{
    struct Case
    {
        const char* name;
        int rotateType, spriteW, spriteH, footW, footH;
        bool topAligned;
        Vector2 front;
        Vector2 pos, right, up;
    };
    const Case cases[] = {
        // Turned sprites take the footprint, lying sideways when facing sideways.
        {"Bed", 0, 2, 4, 1, 2, false, Vector2(0, 1), Vector2(0, 0), Vector2(1, 0), Vector2(0, 2)},
        {"Bed", 0, 2, 4, 1, 2, false, Vector2(-1, 0), Vector2(0, 0), Vector2(0, 2), Vector2(-1, 0)},
        // A picture taller than its footprint grows upwards from its bottom
        // edge, or downwards from its top edge when top-aligned.
        {"Tall", 3, 2, 4, 1, 1, false, Vector2(0, 1), Vector2(0, -0.5f), Vector2(1, 0), Vector2(0, 2)},
        {"Tall", 3, 2, 4, 1, 1, true, Vector2(0, 1), Vector2(0, 0.5f), Vector2(1, 0), Vector2(0, 2)},
        // A wider one hangs out behind an object facing sideways.
        {"Wide", 3, 4, 2, 1, 1, false, Vector2(-1, 0), Vector2(0.5f, 0), Vector2(2, 0), Vector2(0, 1)},
        {"Wide", 3, 4, 2, 1, 1, false, Vector2(1, 0), Vector2(-0.5f, 0), Vector2(2, 0), Vector2(0, 1)},
        // "Nothing" is never stretched.
        {"Nothing", 3, 4, 2, 1, 1, false, Vector2(1, 0), Vector2(0, 0), Vector2(1, 0), Vector2(0, 1)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Sprite sprite = MakeSprite(0, 0, c.spriteW, c.spriteH, c.rotateType);
        sprite.m_name = c.name;
        sprite.m_topAligned = c.topAligned;
        Vector2 pos(0, 0), right, up;
        m_bank.GetSpritePosition(sprite, c.front, c.footW, c.footH, pos, right, up);
        EXPECT_NEAR(pos.x, c.pos.x, 1e-5f);
        EXPECT_NEAR(pos.y, c.pos.y, 1e-5f);
        EXPECT_NEAR(right.x, c.right.x, 1e-5f);
        EXPECT_NEAR(right.y, c.right.y, 1e-5f);
        EXPECT_NEAR(up.x, c.up.x, 1e-5f);
        EXPECT_NEAR(up.y, c.up.y, 1e-5f);
    }
}

TEST_F(SpriteBankTest, SortedBankWritesItsIdsInNameOrder)
{
    m_bank.SetSprite("BedsideCab1", 0, 0, 1, 1);
    m_bank.SetSprite("Zebra", 1, 0, 1, 1);
    m_bank.SetSprite("BedToolbar", 2, 0, 1, 1);
    m_bank.SetSprite("AVeryLongSpriteNameOfThirtyChr", 3, 0, 1, 1);
    m_bank.SetSprite("Zebra", 5, 6, 7, 8);  // an existing name is moved, not added
    m_bank.SetSprite("Gone", 4, 0, 1, 1);
    m_bank.DeleteSprite(m_bank.LookupSpriteId("Gone"));
    m_bank.DeleteSprite(99);
    m_bank.Sort();

    const char* const order[] = {"AVeryLongSpriteNameOfThirtyChr", "BedToolbar", "BedsideCab1", "Zebra"};
    ASSERT_EQ(m_bank.NumSpriteSlots(), 4);
    for (int id = 0; id < 4; ++id)
        EXPECT_EQ(m_bank.GetSprite(id).m_name, order[id]);
    EXPECT_EQ(m_bank.GetSprite(3).m_x, 5);
    EXPECT_EQ(m_bank.GetSprite(3).m_h, 8);

    std::string header = m_bank.WriteHeader("Objects");
    EXPECT_EQ(header.rfind("#ifndef _included_spritebank_Objects_h\n#define _included_spritebank_Objects_h\n\n\n", 0), 0u);
    // A name of thirty characters still stands apart from its id.
    EXPECT_NE(header.find("#define      Sprite_AVeryLongSpriteNameOfThirtyChr 0\n"), std::string::npos);
    EXPECT_NE(header.find("#define      Sprite_BedToolbar                    1\n"), std::string::npos);
    EXPECT_NE(header.find("#define      ObjectsNumSprites          4\n\n\n"), std::string::npos);
    EXPECT_NE(header.find("s_spritenames_Objects[] = { \n\t\t\t\"AVeryLongSpriteNameOfThirtyChr\",\n"),
              std::string::npos);
    EXPECT_NE(header.find("\t\t\t\"Zebra\",\n};\n\n#endif\n\n"), std::string::npos);
}

TEST_F(SpriteBankTest, SpriteFileKeepsItsHoles)
{
    m_bank.Load("holes");
    std::string text = m_bank.WriteSpriteFile();
    TextDataReader reader(reinterpret_cast<const unsigned char*>(text.data()), static_cast<unsigned>(text.size()),
                          "written");
    Directory root;
    ASSERT_TRUE(root.ReadPlaintext(&reader));

    Directory* sprites = root.GetDirectory("Sprites");
    ASSERT_NE(sprites, nullptr);
    EXPECT_EQ(sprites->GetDataInt("Size"), 5);
    EXPECT_EQ(sprites->NumDirectorySlots(), 2);
    ASSERT_NE(sprites->GetDirectory("[i 3]"), nullptr);
    EXPECT_EQ(sprites->GetDirectory("[i 3]")->GetDataString("Name"), "Chair");
    EXPECT_TRUE(sprites->GetDirectory("[i 3]")->GetDataBool("TopAligned"));
    // Every key is written, defaults too, each record on one line.
    EXPECT_NE(text.find("Name Bed"), std::string::npos);
    EXPECT_NE(text.find("RotateType 0"), std::string::npos);
    EXPECT_EQ(root.GetDirectory("Markers")->GetDataInt("Size"), 4);
}

TEST_F(SpriteBankTest, NamesAreComparedWithTheTable)
{
    m_bank.Load("holes");
    const char* const matching[] = {"Bed", "(none)", "(none)", "Chair", "(none)"};
    testing::internal::CaptureStderr();
    EXPECT_EQ(m_bank.CheckNames(matching, 5, "holes"), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    // A file shifted against the table is reported slot by slot.
    const char* const shifted[] = {"Chair", "Bed"};
    testing::internal::CaptureStderr();
    EXPECT_EQ(m_bank.CheckNames(shifted, 2, "holes"), 3);
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("'holes' holds 'Bed' as sprite 0, where the game expects 'Chair'"), std::string::npos);
    EXPECT_NE(log.find("'holes' holds 'Chair' as sprite 3, where the game expects '(none)'"), std::string::npos);
}

}  // namespace
