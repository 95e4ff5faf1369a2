#pragma once

#include "dialog/dialog_component.h"

// Shows a percentage; the skin draws it.
class ProgressBar : public DialogComponent
{
public:
    // Kept to 0 to 100.
    void SetProgress(float progress);

    float m_progress = 0.0f;
};
