#pragma once

#include <string>

class TextReader;

// One numeric control of a sound: a fixed value, a random value from a range,
// or a clamped straight-line mapping of a game property. A chained parameter's
// output multiplies the result, and random and linked results are smoothed.
class SoundParameter
{
public:
    enum
    {
        TypeFixedValue,
        TypeRangedRandom,
        TypeLinked,
        NumParameterTypes
    };
    enum
    {
        UpdateConstantly,
        UpdateOncePerLoop,
        NumUpdateTypes
    };
    static constexpr int kNoLink = -1;
    // Seconds a forced input holds the output against later recalculations.
    static constexpr double kForceHoldSeconds = 0.2;

    // A fixed 0 recalculated once per loop.
    SoundParameter();
    // A fixed value recalculated constantly.
    explicit SoundParameter(float value);
    ~SoundParameter();
    SoundParameter(const SoundParameter&) = delete;
    SoundParameter& operator=(const SoundParameter&) = delete;

    void Recalculate(float input);
    void ForceInput(float input);
    float GetOutput() const { return m_output; }
    float GetSmooth() const;
    bool IsFixedValue(float value) const;

    // The settings and a fresh copy of the chain; the running values stay.
    void Copy(const SoundParameter* source);
    // Back to the default constructor's settings, without a chain.
    void Reset();

    // The file form, with the parameter's keyword already taken. False, with
    // a log line, when the type names are not recognised: the caller then
    // puts back its keyword's default.
    bool Read(TextReader* reader);
    void Write(std::string& out, const char* name, int indent) const;

    static const char* GetParameterTypeName(int type);
    static int GetParameterType(const std::string& name);
    static const char* GetUpdateTypeName(int updateType);
    static int GetUpdateType(const std::string& name);
    // Through the game's list of properties at the time of the call.
    static std::string GetLinkName(int link);
    static int GetLinkType(const std::string& name);

    int m_type = TypeFixedValue;
    int m_link = kNoLink;
    int m_updateType = UpdateOncePerLoop;
    float m_inputLow = 0.0f;
    float m_outputLow = 0.0f;
    float m_inputHigh = 0.0f;
    float m_outputHigh = 0.0f;
    float m_target = 0.0f;
    // 0 to 1: how much of the previous output stays, through its square root.
    float m_smooth = 0.0f;
    float m_input = 0.0f;
    float m_output = 0.0f;
    double m_holdTime = -1.0;
    SoundParameter* m_chain = nullptr;

private:
    bool ReadChained(TextReader* reader, int depth);
    float LinkedValue(float input) const;
};
