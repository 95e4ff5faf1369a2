#pragma once

#include "dialog/dialog_renderer.h"

// The game's skin of the dialog windows. Until the game's own look is
// drawn, every window and component falls back to the plain skin.
class AppDialogRenderer : public DialogRenderer
{
};
