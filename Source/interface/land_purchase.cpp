/*
 * Offers land beside each edge of the map as red buttons drawn in the world, and buys a strip by
 * rebuilding the whole map around it. Each frame UpdateAndRender works out the four edge strips,
 * keeps those IsOffered allows, and draws each through RenderButton, which calls Buy on a left
 * release over the button. Buy writes the world into a Directory, resizes that saved form, writes
 * it as text to a TemporaryMapFile, and loads it as the new map. Only then does it shift the
 * origin, re-block the border and road, generate terrain in the strip and charge the price.
 * Loading replaces g_app->m_world, so no caller may keep using a World pointer taken before Buy.
 */
#include "interface/land_purchase.h"

#include <errno.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <vector>

#include "app.h"
#include "debug/debug_utils.h"
#include "filesys/file_system_utils.h"
#include "gucci/input.h"
#include "math/colour.h"
#include "render/renderer.h"
#include "tosser/directory.h"
#include "world/work/construction_system.h"
#include "world/work/finance_system.h"
#include "world/world.h"

// Empty means the enlarged map goes to GetAppSaveFolder(); the folder is joined to the file name
// without a separator, so a non-empty value must end with one.
std::string LandPurchase::s_workFolder;

namespace
{

// The button stands this far into the strip, as a share of its depth.
constexpr float kButtonDepthShare = 0.2f;
constexpr float kButtonThickness = 2.0f;
constexpr float kButtonPadding = 2.0f;
// The label's rotation for a strip at the left or right edge.
constexpr float kQuarterTurn = 1.5707964f;
constexpr float kLabelSize = 1.0f;
constexpr unsigned char kFillAlpha = 15;
constexpr unsigned char kHoveredFillAlpha = 30;
constexpr unsigned char kOutlineAlpha = 50;
constexpr unsigned char kHoveredOutlineAlpha = 100;
constexpr unsigned char kLabelAlpha = 127;
constexpr unsigned char kHoveredLabelAlpha = 255;
constexpr Colour kHoveredStrip(255, 0, 0, 100);
constexpr const char* kCostLabel = "Land purchase";
// mkstemps replaces the six X's and keeps the seven-character suffix.
constexpr const char kTemporaryName[] = "land-purchase-XXXXXX.prison";
constexpr int kTemporarySuffixLength = 7;  // ".prison"

// All parts of a button are this red; only the alpha changes with hovering.
Colour Red(unsigned char alpha)
{
    return Colour(255, 0, 0, alpha);
}

// The enlarged map, written to a file of its own that goes again whatever
// happens to the purchase.
class TemporaryMapFile
{
public:
    // False, logged, when the file could not be made or written whole.
    bool Write(const std::string& folder, const std::string& text)
    {
        std::string pattern = folder + kTemporaryName;
        // mkstemps rewrites the X's in place, so it needs a writable, NUL-terminated copy of the
        // pattern rather than the string's own buffer.
        std::vector<char> path(pattern.begin(), pattern.end());
        path.push_back('\0');
        const int fd = mkstemps(path.data(), kTemporarySuffixLength);
        if (fd < 0)
        {
            AppDebugOut("Land purchase ERROR : cannot make a file in '%s' : %s; nothing bought\n", folder.c_str(),
                        strerror(errno));
            return false;
        }
        // The path is kept as soon as the file exists, so the destructor deletes it even when the
        // write below fails.
        m_path = path.data();
        AppDebugOut("Saving map to '%s'...\n", m_path.c_str());
        size_t done = 0;
        bool written = true;
        // write may take only part of the buffer, so this loops until every byte is out or a call
        // returns 0 or -1. Empty text skips the loop and counts as written.
        while (written && done < text.size())
        {
            const ssize_t wrote = write(fd, text.data() + done, text.size() - done);
            written = wrote > 0;
            if (written)
                done += static_cast<size_t>(wrote);
        }
        const int error = errno;
        // The descriptor is closed even after a failed write, and a failing close also makes the
        // whole write fail.
        written = close(fd) == 0 && written;
        if (!written)
            AppDebugOut("Land purchase ERROR : cannot write '%s' : %s; nothing bought\n", m_path.c_str(),
                        strerror(error));
        return written;
    }
    ~TemporaryMapFile()
    {
        // An empty path means mkstemps failed and there is nothing to delete. A failed delete is
        // only logged.
        if (!m_path.empty() && unlink(m_path.c_str()) != 0)
            AppDebugOut("Land purchase WARNING : cannot delete '%s' : %s\n", m_path.c_str(), strerror(errno));
    }
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

}  // namespace

void LandPurchase::UpdateAndRender()
{
    const World* world = g_app ? g_app->m_world : nullptr;
    if (!world)
        return;
    const int w = world->m_numCellsX;
    const int h = world->m_numCellsY;
    const int originW = world->m_originW;
    // Each strip is half of m_originW or m_originH deep. For a 100 x 80 map with m_originW 20 and
    // m_originH 16, the strips are (0,80,100,8), (0,0,100,-8), (100,0,10,80) and (0,0,-10,80).
    const int originH = world->m_originH;
    struct Strip
    {
        int x, y, w, h;
    };
    // Below, above, right and left.
    const Strip strips[] = {
        {0, h, w, originH / 2},
        {0, 0, w, -(originH / 2)},
        {w, 0, originW / 2, h},
        {0, 0, -(originW / 2), h},
    };
    for (const Strip& strip : strips)
    {
        // A purchase replaced the world: its strips are the next frame's.
        if (g_app->m_world != world)
            return;
        // A half depth of 0 makes a zero size, which IsOffered refuses.
        if (IsOffered(*world, strip.w, strip.h))
            RenderButton(strip.x, strip.y, strip.w, strip.h);
    }
}

int LandPurchase::Price(int w, int h)
{
    // The absolute value makes a negative size cost the same as a positive one: -10 x 80 costs 5 *
    // 800 = 4000.
    return std::abs(PricePerCell * w * h);
}

LString LandPurchase::Label(int w, int h)
{
    char text[160];
    // Sizes are printed as absolute values, so the left strip -10 x 80 reads "10m x 80m . total
    // area 800 sq metres . " followed by the price text.
    std::snprintf(text, sizeof(text), "%dm x %dm . total area %d sq metres . %s", std::abs(w), std::abs(h),
                  std::abs(w * h), FinanceSystem::PriceToString(Price(w, h)).c_str());
    return MakeLString(text);
}

bool LandPurchase::IsOffered(const World& world, int w, int h)
{
    if (w == 0 || h == 0)
        return false;
    // A strip with w >= h adds rows. Otherwise it adds columns. The strip (0,0,100,-8) is wide and
    // grows an 80-row map to 88 rows. The strip (0,0,-10,80) grows a 100-column map to 110
    // columns.
    const bool wide = w >= h;
    const int grownW = world.m_numCellsX + (wide ? 0 : std::abs(w));
    const int grownH = world.m_numCellsY + (wide ? std::abs(h) : 0);
    return grownW <= World::MaxCellsPerSide && grownH <= World::MaxCellsPerSide;
}

void LandPurchase::RenderButton(int x, int y, int w, int h)
{
    if (!g_renderer || !g_app)
        return;
    const LString label = Label(w, h);
    const float textWidth = g_renderer->TextWidth(label, kLabelSize);
    const float fx = static_cast<float>(x);
    const float fy = static_cast<float>(y);
    const float fw = static_cast<float>(w);
    const float fh = static_cast<float>(h);
    float centreX, centreY, buttonW, buttonH, angle;
    // A horizontal strip gets a flat button at its middle, a fifth of its depth in from y. For
    // (0,80,100,8) that is (50, 81.6); for (0,0,100,-8) it is (50, -1.6), above the map.
    if (w > h)
    {
        centreX = static_cast<float>(x + w / 2);
        centreY = fy + kButtonDepthShare * fh;
        buttonW = textWidth + kButtonPadding;
        buttonH = kButtonThickness;
        angle = 0.0f;
    }
    else
    {
        centreX = fx + kButtonDepthShare * fw;
        centreY = static_cast<float>(y + h / 2);
        buttonW = kButtonThickness;
        buttonH = textWidth + kButtonPadding;
        // The sign of w picks which way the label turns, so it reads the same way on both side
        // strips.
        angle = w < 0 ? -kQuarterTurn : kQuarterTurn;
    }
    const float left = centreX - buttonW / 2.0f;
    const float top = centreY - buttonH / 2.0f;
    const Vector2& mouse = g_app->m_interface.m_mousePos;
    // The mouse position is compared directly with cell coordinates, so it must be in the same
    // units.
    const bool hovered = left <= mouse.x && mouse.x <= left + buttonW && top <= mouse.y && mouse.y <= top + buttonH;

    g_renderer->RectFill(left, top, buttonW, buttonH, Red(hovered ? kHoveredFillAlpha : kFillAlpha));
    g_renderer->Rect(left, top, buttonW, buttonH, Red(hovered ? kHoveredOutlineAlpha : kOutlineAlpha), 1.0f);
    g_renderer->TextAngled(centreX, centreY, Red(hovered ? kHoveredLabelAlpha : kLabelAlpha), kLabelSize, angle,
                           label);
    if (!hovered)
        return;
    // min and fabs turn a negative size into a positive rectangle: x 0, w -10 becomes a fill from
    // -10 that is 10 wide.
    g_renderer->RectFill(std::min(fx, fx + fw), std::min(fy, fy + fh), std::fabs(fw), std::fabs(fh), kHoveredStrip);
    if (g_inputManager && g_inputManager->m_lmbUnClicked)
        Buy(x, y, w, h);
}

bool LandPurchase::Buy(int x, int y, int w, int h)
{
    World* world = g_app ? g_app->m_world : nullptr;
    if (!world)
        return false;
    // The same negated price goes to CanAfford and to IncurCost.
    const int cost = -Price(w, h);
    if (!world->m_financeSystem->CanAfford(cost))
        return false;
    // Checked again because Buy is public and can be reached without a button.
    if (!IsOffered(*world, w, h))
    {
        AppDebugOut("Land purchase ERROR : a strip of %d x %d cannot join a map of %d x %d; nothing bought\n", w, h,
                    world->m_numCellsX, world->m_numCellsY);
        return false;
    }

    Directory root;
    world->Write(&root);
    const bool sideways = w < h;
    const int width = world->m_numCellsX + (sideways ? std::abs(w) : 0);
    const int height = world->m_numCellsY + (sideways ? 0 : std::abs(h));
    // Land bought to the left or above pushes the old content right or down by its depth. With w
    // -10, shiftX is 10 and the width goes from 100 to 110.
    const int shiftX = w < 0 ? -w : 0;
    const int shiftY = h < 0 ? -h : 0;
    World::ResizedSavedWorld(&root, width, height, shiftX, shiftY);
    std::ostringstream text;
    root.WritePlainText(text, -1, false);

    TemporaryMapFile file;
    // On failure, file's destructor still deletes whatever was made, and the world has not
    // changed.
    if (!file.Write(s_workFolder.empty() ? GetAppSaveFolder() : s_workFolder, text.str()))
        return false;
    // The loaded map keeps the name it was saved under.
    const std::string mapName = g_app->m_mapName;
    // file is deleted when Buy returns, so LoadMap must have finished with it by then.
    if (!g_app->LoadMap(file.Path()))
    {
        AppDebugOut("Land purchase ERROR : the enlarged map did not load; nothing bought\n");
        return false;
    }
    g_app->m_mapName = mapName;

    // The world is fetched again because LoadMap replaced it.
    world = g_app->m_world;
    // The origin moves by the same shift as the content, so it still marks the same place.
    world->m_originX += shiftX;
    world->m_originY += shiftY;
    // The road moved with the prison.
    world->m_constructionSystem->BlockBorderAndRoad();
    // After the shift, the new land always starts at (x, y). The four example strips regenerate
    // (0,80)-(100,88), (0,0)-(100,8), (100,0)-(110,80) and (0,0)-(10,80).
    world->GenerateLandscape(x, y, x + std::abs(w), y + std::abs(h));
    // The price is charged last, only after every earlier step has succeeded.
    world->m_financeSystem->IncurCost(cost, kCostLabel);
    return true;
}
