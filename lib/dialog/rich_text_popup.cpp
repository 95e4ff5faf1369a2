#include "dialog/rich_text_popup.h"

RichTextPopup::Style RichTextPopup::s_styles[RichTextPopup::NumStyles];

void RichTextPopup::SetStyle(int style, const Colour& colour, float size)
{
    if (style < 0 || style >= NumStyles)
        return;
    s_styles[style].m_colour = colour;
    s_styles[style].m_size = size;
}

RichTextPopup::Style RichTextPopup::GetStyle(int style)
{
    if (style < 0 || style >= NumStyles)
        return Style();
    return s_styles[style];
}
