#pragma once

// The in-game interface's icon bank ("interface.spritebank" on "ui.png"):
// an icon's id is the position of its name here. The "Objects" bank's table
// is the material library's, which the simulation reads too.
constexpr int NumInterfaceSprites = 59;
extern const char* const s_interfaceSpriteNames[];
