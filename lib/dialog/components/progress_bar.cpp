/*
 * Stores a percentage, turning NaN into 0 and keeping anything else within 0 to 100.
 */
#include "dialog/components/progress_bar.h"

#include <algorithm>
#include <cmath>

void ProgressBar::SetProgress(float progress)
{
    m_progress = std::isnan(progress) ? 0.0f : std::clamp(progress, 0.0f, 100.0f);
}
