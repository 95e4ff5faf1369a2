#pragma once

#include <string>

#include "text/lstring.h"

class World;

// The strips of new land the player may buy beside each edge of the map, as
// red buttons drawn in the world, and the purchase that enlarges the map.
// A strip is the cell rectangle from (x, y) of width w and height h; a
// negative size reaches left of x or above y.
class LandPurchase
{
public:
    static constexpr int PricePerCell = 5;

    // The four strips of the map's edges, each as a button; a click on one
    // that the prison can afford buys it.
    static void UpdateAndRender();

    static int Price(int w, int h);
    static LString Label(int w, int h);
    // Whether the map may grow by the strip: it must add land, and the map
    // must stay loadable.
    static bool IsOffered(const World& world, int w, int h);
    // Draws the strip's button, filling the strip while the mouse is over
    // the button; a left release there buys it.
    static void RenderButton(int x, int y, int w, int h);
    // The world is written, enlarged, loaded back, the strip given fresh
    // terrain and the price paid. At the first failure nothing changes and
    // a line is logged; true once bought.
    static bool Buy(int x, int y, int w, int h);

    // Where the enlarged map is written for the moment of the purchase: the
    // save folder (never its "saves" list), or a folder a test sets.
    static std::string s_workFolder;
};
