// Every prisoner's misconduct record in the "Stats" view: declared by the
// misconduct system, drawn here so that the simulation needs no drawing
// header.

#include <algorithm>
#include <cmath>
#include <string>

#include "math/colour.h"
#include "profiler/profiler.h"
#include "render/renderer.h"
#include "text/lstring.h"
#include "world/security/misconduct_system.h"
#include "world/world.h"
#include "world/world_access.h"
#include "world/world_object.h"

namespace
{
// The lines stand right-aligned just left of the man, from his centre down.
constexpr float kGapLeft = 0.4f;
constexpr float kLineStep = 0.2f;
constexpr float kTextSize = 0.2f;
// A quantity this close to nothing or to a single count needs no figure.
constexpr float kWholeCount = 1e-6f;
constexpr float kPercent = 100.0f;
// A figure no record reaches, which still fits an int.
constexpr float kMaxFigure = 1e9f;

// Bold: the thin default face leaves red text this small washed out.
constexpr const char* kFont = "verdana";
const Colour kUnpunishedColour(255, 0, 0, 255);
const Colour kPunishmentColour(150, 150, 255, 255);

std::string EntryText(const MisconductEntry& entry)
{
    std::string text = MisconductSystem::GetReportName(entry.m_type);
    const float quantity = entry.m_quantity;
    if (std::fabs(quantity) > kWholeCount && std::fabs(quantity - 1.0f) > kWholeCount && std::isfinite(quantity))
    {
        text += ' ';
        text += std::to_string(static_cast<int>(std::clamp(quantity * kPercent, -kMaxFigure, kMaxFigure)));
    }
    return text;
}

std::string PunishmentText(const MisconductReport& report, int punishment)
{
    std::string text = punishment == report.m_currentPunishment ? "=> " : "";
    text += MisconductSystem::GetPunishmentName(punishment);
    text += ' ';
    text += std::to_string(static_cast<int>(report.m_punishmentTimes[punishment]));
    text += 'm';
    if (punishment == report.m_currentPunishment)
        text += " <=";
    return text;
}
}  // namespace

void MisconductSystem::RenderDebug() const
{
    ProfileObject profile("RenderMisconduct");
    World* world = TheWorld();
    if (!g_renderer || !world)
        return;
    g_renderer->SetFont(kFont, false);
    for (int slot = 0; slot < m_reports.Size(); ++slot)
    {
        const MisconductReport* report = GetReportAt(slot);
        const WorldObject* prisoner = report ? world->GetObject(report->m_prisonerId) : nullptr;
        if (!prisoner)
            continue;
        const float right = prisoner->m_pos.x - kGapLeft;
        float y = prisoner->m_pos.y;
        for (int i = 0; i < report->m_entries.Size(); ++i)
        {
            const MisconductEntry& entry = *report->m_entries[i];
            if (entry.m_punished)
                continue;
            const LString text = MakeLString(EntryText(entry));
            g_renderer->TextRight(right, y, kUnpunishedColour, kTextSize, text);
            // Struck through once its punishment is decided.
            if (entry.m_convicted)
            {
                const float width = g_renderer->TextWidth(text, kTextSize);
                const float middle = y + kTextSize / 2.0f;
                g_renderer->Line(right - width, middle, right, middle, kUnpunishedColour, 1.0f);
            }
            y += kLineStep;
        }
        for (int punishment = 0; punishment < NumPunishments; ++punishment)
        {
            if (report->m_punishmentTimes[punishment] <= 0.0f)
                continue;
            g_renderer->TextRight(right, y, kPunishmentColour, kTextSize,
                                  MakeLString(PunishmentText(*report, punishment)));
            y += kLineStep;
        }
    }
    g_renderer->SetFont("", false);
}
