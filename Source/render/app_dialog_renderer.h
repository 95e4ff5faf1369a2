#pragma once

#include "dialog/dialog_renderer.h"

// The game's skin of the dialog windows. No window is drawn yet, so it draws
// nothing of its own.
class AppDialogRenderer : public DialogRenderer
{
};
