/*
 * Exercises SoundParameter directly and through text: linear mapping with clamping, smoothing,
 * fixed values scaled by a chain, holding of forced input, copying, and writing and reading the
 * blueprint line form. Recalculate takes the current input and refreshes the output that GetOutput
 * returns. The file tests wrap a string in a TextDataReader and move it past the line's first
 * token before calling Read.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "sound_fixture.h"
#include "sound/sound_parameter.h"

namespace
{

void SetLinked(SoundParameter& p, float inLow, float outLow, float inHigh, float outHigh)
{
    p.m_type = SoundParameter::TypeLinked;
    p.m_inputLow = inLow;
    p.m_outputLow = outLow;
    p.m_inputHigh = inHigh;
    p.m_outputHigh = outHigh;
}

TEST(SoundParameterTest, LinkedMapsAStraightLineClampedAtBothEnds)
{
    struct Case
    {
        float inLow, outLow, inHigh, outHigh, input, expected;
    };
    const Case cases[] = {
        {0, 1, 10, 0, 5, 0.5f},  {0, 1, 10, 0, -3, 1},   {0, 1, 10, 0, 20, 0},
        // Reversed inputs: the same line, clamped the other way round.
        {10, 1, 0, 0, 20, 1},    {10, 1, 0, 0, -5, 0},   {10, 1, 0, 0, 7.5f, 0.75f},
        // Equal inputs: at or below gives output high, above gives output low.
        {4, 1, 4, 9, 4, 9},      {4, 1, 4, 9, 3, 9},     {4, 1, 4, 9, 5, 1},
    };
    // In the first case the line runs from 0..10 to 1..0, so input 5 gives 1 - 5/10 = 0.5, while
    // -3 and 20 clamp to the end values 1 and 0.
    for (const Case& c : cases)
    {
        SoundParameter p;
        SetLinked(p, c.inLow, c.outLow, c.inHigh, c.outHigh);
        p.Recalculate(c.input);
        EXPECT_FLOAT_EQ(p.GetOutput(), c.expected) << c.inLow << ".." << c.inHigh << " at " << c.input;
    }
}

TEST(SoundParameterTest, SmoothingKeepsItsSquareRootOfTheOldOutput)
{
    SoundParameter p;
    p.m_type = SoundParameter::TypeRangedRandom;
    p.m_outputLow = p.m_outputHigh = 4.0f;
    p.m_smooth = 0.25f;
    // The square root of 0.25, which is 0.5, is the share of the old output that is kept: from 0
    // the output becomes 0.5*0 + 0.5*4 = 2, then 0.5*2 + 0.5*4 = 3.
    p.Recalculate(0);
    EXPECT_FLOAT_EQ(p.GetOutput(), 2.0f);
    p.Recalculate(0);
    EXPECT_FLOAT_EQ(p.GetOutput(), 3.0f);

    // Smoothing of 1 keeps the old output entirely, and smoothing of 0 takes the new value at
    // once.
    p.m_smooth = 1.0f;
    p.Recalculate(0);
    EXPECT_FLOAT_EQ(p.GetOutput(), 3.0f);
    p.m_smooth = 0.0f;
    p.Recalculate(0);
    EXPECT_FLOAT_EQ(p.GetOutput(), 4.0f);
}

TEST(SoundParameterTest, FixedValueIgnoresSmoothingAndTakesTheChainAsFactor)
{
    SoundParameter p(7.0f);
    p.m_smooth = 0.9f;
    p.Recalculate(0);
    EXPECT_FLOAT_EQ(p.GetOutput(), 7.0f);

    p.m_chain = new SoundParameter(0.5f);
    // The chain is recalculated first so its output of 0.5 is ready, and the parent multiplies its
    // 7 by that value.
    p.m_chain->Recalculate(0);
    p.Recalculate(0);
    EXPECT_FLOAT_EQ(p.GetOutput(), 3.5f);
}

TEST(SoundParameterTest, ForcedInputHoldsForAFifthOfASecond)
{
    TestClock::s_now = 50.0;
    // The clock reads TestClock::s_now, so time moves only when the test adds to it; the source is
    // cleared again at the end.
    SoundClock::SetTimeSource(&TestClock::Now);
    SoundParameter p;
    SetLinked(p, 0, 0, 10, 10);
    p.ForceInput(2);
    EXPECT_FLOAT_EQ(p.GetOutput(), 2.0f);
    // At 0.19 s the test is still inside the 0.2 s hold, so input 8 is ignored and the forced 2
    // remains.
    TestClock::s_now += 0.19;
    p.Recalculate(8);
    EXPECT_FLOAT_EQ(p.GetOutput(), 2.0f);
    EXPECT_FLOAT_EQ(p.m_input, 2.0f);
    // At 0.21 s the hold has passed, and 8 maps to 8 on the 0..10 line.
    TestClock::s_now += 0.02;
    p.Recalculate(8);
    EXPECT_FLOAT_EQ(p.GetOutput(), 8.0f);
    SoundClock::SetTimeSource(nullptr);
}

TEST(SoundParameterTest, CopyTakesTheSettingsAndAFreshChain)
{
    SoundParameter source;
    SetLinked(source, 1, 2, 3, 4);
    source.m_link = 1;
    source.m_smooth = 0.5f;
    source.m_chain = new SoundParameter(3.0f);
    source.m_chain->m_output = 3.0f;

    SoundParameter copy(9.0f);
    copy.m_chain = new SoundParameter();
    // Copy gives the target a new chain holding the source chain's settings but not its current
    // output, which starts at 0.
    copy.Copy(&source);
    EXPECT_EQ(copy.m_type, SoundParameter::TypeLinked);
    EXPECT_EQ(copy.m_link, 1);
    EXPECT_FLOAT_EQ(copy.m_outputHigh, 4.0f);
    ASSERT_NE(copy.m_chain, nullptr);
    EXPECT_NE(copy.m_chain, source.m_chain);
    EXPECT_FLOAT_EQ(copy.m_chain->m_outputLow, 3.0f);
    EXPECT_FLOAT_EQ(copy.m_chain->m_output, 0.0f);

    SoundParameter plain;
    // Copying from a source without a chain leaves the target with no chain.
    copy.Copy(&plain);
    EXPECT_EQ(copy.m_chain, nullptr);
}

TEST(SoundParameterTest, WritesTheFileForm)
{
    SoundParameter p;
    p.m_outputLow = 7.0f;
    std::string out;
    // Level 2 gives two tab indents, and the name and values are padded into fixed columns.
    p.Write(out, "VOLUME", 2);
    EXPECT_EQ(out, "\t\tVOLUME             PARAMETER TypeFixedValue        7.00  UpdateOncePerLoop\n");
}

// Keeps the reader as a member, so it lives on after each Read returns.
class SoundParameterFileTest : public SoundSystemTest
{
protected:
    // Reads one parameter line (and its chain lines) after the keyword.
    bool ReadLine(SoundParameter& p, const std::string& text)
    {
        m_reader = std::make_unique<TextDataReader>(reinterpret_cast<const unsigned char*>(text.data()),
                                                    static_cast<unsigned int>(text.size()), "parameter");
        // ReadLine loads the text, and GetNextToken moves past the line's first token before Read
        // takes over.
        m_reader->ReadLine();
        m_reader->GetNextToken();
        return p.Read(m_reader.get());
    }
    std::unique_ptr<TextDataReader> m_reader;
};

TEST_F(SoundParameterFileTest, ReadsWhatItWritesWithLinksAndChains)
{
    SoundParameter p;
    SetLinked(p, 0, 1, 50, 8);
    p.m_link = 1;
    p.m_smooth = 0.5f;
    p.m_updateType = SoundParameter::UpdateConstantly;
    p.m_chain = new SoundParameter();
    p.m_chain->m_type = SoundParameter::TypeRangedRandom;
    p.m_chain->m_outputLow = 0.5f;
    p.m_chain->m_outputHigh = 1.5f;
    std::string written;
    p.Write(written, "VOLUME", 2);
    // Link 1 is written by its name, Loudness.
    EXPECT_NE(written.find("Loudness"), std::string::npos);

    SoundParameter back;
    ASSERT_TRUE(ReadLine(back, written));
    std::string again;
    back.Write(again, "VOLUME", 2);
    // Writing back what was read must reproduce the text exactly, chain line included.
    EXPECT_EQ(again, written);
    EXPECT_EQ(back.m_link, 1);
}

TEST_F(SoundParameterFileTest, RefusesUnknownNamesAndClampsSmoothing)
{
    SoundParameter p;
    // Type and update names must match exactly, case included. An unknown name, or CHAIN with
    // nothing after it, makes Read fail.
    EXPECT_FALSE(ReadLine(p, "VOLUME PARAMETER typefixedvalue 3 UpdateOncePerLoop"));
    EXPECT_FALSE(ReadLine(p, "VOLUME PARAMETER TypeFixedValue 3 EveryNowAndThen"));
    EXPECT_FALSE(ReadLine(p, "VOLUME PARAMETER TypeFixedValue 3 UpdateOncePerLoop CHAIN"));

    // The smoothing value of 7 is clamped down to 1.
    ASSERT_TRUE(ReadLine(p, "VOLUME PARAMETER TypeRangedRandom 1 2 7 UpdateConstantly"));
    EXPECT_FLOAT_EQ(p.m_smooth, 1.0f);
    // An unknown property name does not fail the read; instead the link becomes kNoLink, whose
    // name is Nothing.
    ASSERT_TRUE(ReadLine(p, "VOLUME PARAMETER TypeLinked 0 0 1 1 0 NoSuchProperty UpdateConstantly"));
    EXPECT_EQ(p.m_link, SoundParameter::kNoLink);
    EXPECT_EQ(SoundParameter::GetLinkName(p.m_link), "Nothing");
}

}  // namespace
