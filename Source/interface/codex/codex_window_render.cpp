// How the book's pages draw: hand-written rows, titles, thumbnails,
// descriptions and texts with links.
#include <algorithm>
#include <vector>

#include "debug/debug_utils.h"
#include "dialog/components/canvas.h"
#include "dialog/components/clip_scope.h"
#include "dialog/dialog_manager.h"
#include "dialog/rich_text_popup.h"
#include "gucci/input.h"
#include "gucci/window_manager.h"
#include "interface/codex/codex_window.h"
#include "render/renderer.h"
#include "resource/image.h"
#include "text/language_table.h"

namespace
{

// The font name every routine here selects through Handwriting.
constexpr const char* kHandwriting = "handwriting";

const Colour kInk(0, 0, 0, 255);
const Colour kSelectedRow(100, 50, 0, 155);
const Colour kHoveredRow(100, 50, 0, 75);
const Colour kDetailInk(100, 50, 0, 255);
const Colour kLeaderInk(0, 0, 0, 50);
const Colour kCheckBoxFill(0, 0, 0, 200);
const Colour kCheckBoxEdge(255, 255, 255, 200);
const Colour kUnderlineInk(25, 12, 0, 200);
// The alpha given to a locked row's ink, below the full alpha of kInk.
constexpr unsigned char kLockedAlpha = 127;

// Row text is this part of the row's height; it starts this part of the
// row's width in.
constexpr float kRowTextPerHeight = 0.8f;
constexpr float kRowIndentPerWidth = 0.03f;
// A bullet's side as a part of the row's text size. The check box is inset this far from the row's
// right edge.
constexpr float kBulletPerText = 0.4f;
constexpr float kCheckBoxInset = 5.0f;
// Row details end here, right-aligned, as a part of the row's width.
constexpr float kDetailEndPerWidth = 0.95f;

// Caption lines: a bullet this part of the height, indented, and a leader
// to this part of the width.
constexpr float kCaptionIndent = 11.0f;
constexpr float kBulletPerHeight = 0.4f;
constexpr float kCaptionLeaderEndPerWidth = 0.95f;
// The dotted leader keeps this far from the texts and steps this far a dot.
constexpr float kLeaderMargin = 10.0f;
constexpr float kLeaderStep = 10.0f;
// Looked up as a phrase and put in front of a locked row's text.
constexpr const char* kLockedIndentKey = "    ";

// Tooltips sit this far from their row or above the mouse. Row tooltips have a blank line between
// title and description, and the description wraps at 300.
constexpr float kTooltipGap = 10.0f;
constexpr float kTooltipBlankLine = 10.0f;
constexpr int kTooltipWrapWidth = 300;
constexpr int kTooltipTitleStyle = 0;
constexpr int kTooltipTextStyle = 2;

// Titles are sized to the box's height before any shrinking. Underline dashes are drawn at a
// smaller size and dropped below the title's top.
constexpr float kTitlePerHeight = 0.99f;
constexpr float kDashPerTitle = 0.8f;
constexpr float kUnderlineDropPerTitle = 0.4f;

// The description's text size follows the whole window's height, not the component's height.
constexpr float kDescriptionPerWindowHeight = 0.03f;
// Room for the canvas's scroll bar.
constexpr float kDescriptionScrollBarRoom = 15.0f;

const LString kLinkOpen = U"[url=";
const LString kLinkClose = U"[/url]";

// Every routine writes by hand, then leaves the default font selected.
class Handwriting
{
public:
    // Selecting the font on construction and resetting it on destruction covers every return path.
    // Copying is deleted, so the default is restored exactly once.
    Handwriting() { g_renderer->SetFont(kHandwriting, false); }
    ~Handwriting() { g_renderer->SetFont("", false); }
    Handwriting(const Handwriting&) = delete;
    Handwriting& operator=(const Handwriting&) = delete;
};

float TextWidth(const LString& text, float size)
{
    return g_renderer->TextWidth(text, size);
}

// The one tooltip, while there is a window manager to hold it.
RichTextPopup* SharedTooltip()
{
    // Null without a dialog manager; callers then skip their tooltip.
    return g_dialogManager ? RichTextPopup::GetOrCreatePopup() : nullptr;
}

bool LeftOfScreenMiddle(float x)
{
    // With no window manager every point counts as left, so row tooltips open to the right of
    // their row.
    return !g_windowManager || x < 0.5f * static_cast<float>(g_windowManager->m_screenW);
}

// One stretch of a link on one line of a text.
struct LinkSegment
{
    // An index into the links list, plus the screen x span and line top of one underlined stretch.
    int m_link;
    float m_start;
    float m_end;
    float m_top;

    bool Contains(float x, float y, float size) const
    {
        // Edges count as inside. The height tested is one line at the given text size.
        return m_start <= x && x <= m_end && m_top <= y && y <= m_top + size;
    }
};

}  // namespace

void CodexWindow::LoadThumbnail(const std::string& path, bool mipmap)
{
    // The old picture is freed first, so an empty path still leaves no earlier thumbnail behind.
    delete m_thumbnail;
    m_thumbnail = nullptr;
    // A row without a picture has no thumbnail, not the missing-file one.
    if (path.empty())
        return;
    m_thumbnail = new Image(path);
    // The texture is made when the picture is first drawn.
    m_thumbnail->m_mipmapping = mipmap;
}

void CodexWindow::RenderMap(const std::string&, float x, float y, float w, float)
{
    // The crop comes from the selected entry, so nothing is drawn when no row is selected.
    const CodexEntry* entry = m_entries.ValidIndex(m_selected) ? m_entries[m_selected] : nullptr;
    if (!m_thumbnail || !entry || !g_renderer)
        return;
    m_thumbnail->MakeTexture(m_thumbnail->m_mipmapping, false);
    const float* rect = entry->m_imageRect;
    // For example, a 256x128 picture with the full rect and w 200 gives shownW 256 and shownH 128,
    // so it draws 200 by 100.
    float shownW = static_cast<float>(m_thumbnail->Width()) * rect[2];
    float shownH = static_cast<float>(m_thumbnail->Height()) * rect[3];
    // A zero-width crop would be divided by below, so it draws nothing.
    if (shownW <= 0.0f)
        return;
    // The picture keeps its shape whatever the component's height.
    g_renderer->Blit(m_thumbnail, x, y, w, w * shownH / shownW, White, 0.0f, rect[0], rect[1], rect[2], rect[3], true,
                     false);
}

void CodexWindow::RenderListItem(int index, const LString& title, const LString& detail, const LString& description,
                                 float x, float y, float w, float h, bool hover, bool selected, bool locked,
                                 bool* toggle)
{
    if (!g_renderer)
        return;
    Handwriting font;
    // Hover is filled after selection, so a hovered selected row shows both fills stacked.
    if (selected)
        g_renderer->RectFill(x, y, w, h, kSelectedRow);
    if (hover)
        g_renderer->RectFill(x, y, w, h, kHoveredRow);

    // For example, a 25-high row gives text 20 high, centred vertically, starting 3% of the width
    // in.
    float size = kRowTextPerHeight * h;
    float textX = x + kRowIndentPerWidth * w;
    const float middle = y + 0.5f * h;
    const float top = middle - 0.5f * size;
    Colour ink = kInk;

    // A locked row never shows its check box. The X marks a bool that is currently true.
    if (toggle && !locked)
    {
        float boxX = x + w - size - kCheckBoxInset;
        g_renderer->RectFill(boxX, top, size, size, kCheckBoxFill);
        g_renderer->Rect(boxX, top, size, size, kCheckBoxEdge, 1.0f);
        if (*toggle)
            g_renderer->TextCentre(boxX + 0.5f * size, top, White, size, U"X");
    }

    LString text = title;
    // A locked row shows the locked phrase instead of its title, in fainter ink, with no bullet or
    // number.
    if (locked)
    {
        ink.m_a = kLockedAlpha;
        text = LookupGlobalPhrase(kLockedIndentKey) + LookupGlobalPhrase("campaignchapter_locked");
    }
    else if (m_listStyle == ListStyleBullet)
    {
        float bullet = kBulletPerText * size;
        g_renderer->RectFill(textX, middle - 0.5f * bullet, bullet, bullet, ink);
        // Text starts a whole text size past the bullet's left edge.
        textX += size;
    }
    else if (m_listStyle == ListStyleNumbered)
    {
        // Numbers start at 1: row index 2 draws "3.", followed by half a text size of space.
        LString number = ToLString("%d.", index + 1);
        g_renderer->Text(textX, top, ink, size, number);
        textX += TextWidth(number, size) + 0.5f * size;
    }

    float available = w - (textX - x);
    float textWidth = TextWidth(text, size);
    // Text too wide for what is left is scaled down. For example, 150 wide in 100 of room gives
    // two thirds of the size, which the detail and leader then use too.
    if (textWidth > available)
        size *= available / textWidth;
    g_renderer->Text(textX, top, ink, size, text);

    // The leader stops kLeaderMargin short of the detail's left edge, or short of the detail's end
    // when there is no detail.
    const float detailEnd = x + kDetailEndPerWidth * w;
    float leaderEnd = detailEnd - kLeaderMargin;
    if (!detail.empty())
    {
        g_renderer->TextRight(detailEnd, top, kDetailInk, size, detail);
        leaderEnd -= TextWidth(detail, size);
    }
    // Dots start kLeaderMargin after the drawn title and step kLeaderStep apart. A long title
    // leaves no room, and no dots are drawn.
    for (float dot = textX + TextWidth(text, size) + kLeaderMargin; leaderEnd > dot; dot += kLeaderStep)
        g_renderer->Text(dot, top, kLeaderInk, size, U".");

    // The tooltip needs hover, a description and m_showPopups. ReadyForUpdate then decides whether
    // it is rebuilt in this frame.
    if (!hover || description.empty() || !m_showPopups)
        return;
    RichTextPopup* popup = SharedTooltip();
    if (!popup || !popup->ReadyForUpdate())
        return;
    popup->Clear();
    popup->AddLine(title, kTooltipTitleStyle);
    popup->AddBlankLine(kTooltipBlankLine);
    popup->AddLines(description, kTooltipTextStyle, kTooltipWrapWidth);
    popup->Finished();
    // Rows starting left of the screen's middle get the tooltip on their right; others get it on
    // their left, by the popup's width.
    float popupX = LeftOfScreenMiddle(x) ? x + w + kTooltipGap : x - popup->m_w - kTooltipGap;
    popup->SetPosition(popupX, y);
}

int CodexWindow::UnderlineDashCount(float textWidth, float dashWidth)
{
    // A font without a dash draws no underline rather than endless ones.
    if (!(dashWidth > 0.0f) || !(textWidth >= 0.0f))
        return 0;
    // The extra dash covers the remainder. A title 100 wide with dashes 30 wide gets 4 dashes,
    // spanning 120; an empty title still gets 1.
    return static_cast<int>(textWidth / dashWidth) + 1;
}

void CodexWindow::RenderTitleBox(const LString& text, float x, float y, float w, float h)
{
    if (!g_renderer)
        return;
    Handwriting font;
    float size = kTitlePerHeight * h;
    float textWidth = TextWidth(text, size);
    if (textWidth > w)
        size *= w / textWidth;
    // Measured again after shrinking, so centring and underline use the width actually drawn.
    textWidth = TextWidth(text, size);
    const float textX = x + 0.5f * w - 0.5f * textWidth;
    const float textY = y + 0.5f * h - 0.5f * size;
    g_renderer->Text(textX, textY, kInk, size, text);

    const float dashSize = kDashPerTitle * size;
    const float dashWidth = TextWidth(U"-", dashSize);
    const int dashes = UnderlineDashCount(textWidth, dashWidth);
    for (int i = 0; i < dashes; ++i)
        g_renderer->Text(textX + static_cast<float>(i) * dashWidth, textY + kUnderlineDropPerTitle * size,
                         kUnderlineInk, dashSize, U"-");
}

// Unlike the routines around it, this one neither checks for a renderer nor selects the
// handwriting font, so the caption draws in the current font.
void CodexWindow::RenderCaptionLine(const LString& caption, float x, float y, float w, float h,
                                              const Colour& ink)
{
    const float bullet = kBulletPerHeight * h;
    g_renderer->RectFill(x + kCaptionIndent, y + 0.5f * h - 0.5f * bullet, bullet, bullet, ink);
    const float textX = x + kCaptionIndent + h;
    g_renderer->TextSimple(textX, y, ink, h, caption);
    const LString dot = U".";
    // The leader starts kLeaderMargin past the caption and ends kLeaderMargin before 95% of the
    // width.
    for (float p = textX + g_renderer->TextWidth(caption, h) + kLeaderMargin; p < x + kCaptionLeaderEndPerWidth * w - kLeaderMargin;
         p += kLeaderStep)
        g_renderer->TextSimple(p, y, kLeaderInk, h, dot);
}

void CodexWindow::RenderDescription(Canvas* canvas, MultiLineText* lines, const LString& text, float x, float y,
                                    float w, float h)
{
    AppReleaseAssert(canvas != nullptr, "canvas");
    AppReleaseAssert(lines != nullptr, "multiLine");
    if (!g_renderer)
        return;
    // For example, a window 600 high draws descriptions 18 high. The wrap leaves 15 pixels for the
    // canvas's scroll bar.
    const float size = kDescriptionPerWindowHeight * m_h;
    RenderHandwrittenText(canvas, lines, text, x, y, w, h, size, w - kDescriptionScrollBarRoom);
}

void CodexWindow::RenderHandwrittenText(Canvas* canvas, MultiLineText* lines, const LString& text, float x, float y,
                                        float w, float h, float size, float wrapWidth)
{
    if (!g_renderer)
        return;
    // Wrapping happens only while lines is empty, so the caller must clear it for a new text to be
    // rewrapped. It wraps in the handwriting font so widths match the drawing.
    if (lines->NumLines() == 0)
    {
        Handwriting font;
        lines->Process(text, wrapWidth, size);
    }
    RenderHandwrittenLines(canvas, *lines, x, y, w, h, size);
}

void CodexWindow::RenderHandwrittenLines(Canvas* canvas, const MultiLineText& lines, float x, float y, float w,
                                         float h, float size)
{
    if (!g_renderer)
        return;
    {
        Handwriting font;
        float scrollX = 0.0f;
        float scrollY = 0.0f;
        canvas->GetRenderRange(scrollX, scrollY);
        ClipScope clip(x, y, w, h);
        for (int i = 0; i < lines.NumLines(); ++i)
        {
            // Each line is one text size below the previous one, moved up by the canvas's vertical
            // scroll.
            float lineY = y + static_cast<float>(i) * size - scrollY;
            // Lines up to one size outside the box are drawn, and the clip trims their overhang;
            // lines further out are skipped.
            if (lineY >= y - size && lineY <= y + h + size)
                g_renderer->Text(x, lineY, kInk, size, lines.GetLine(i));
        }
    }
    // The canvas is told the wrapped text's full height, for example 12 lines at size 18 give 216,
    // so it can scroll over all of it.
    canvas->SetCanvasSize(w, static_cast<float>(lines.NumLines()) * size);
}

LString CodexWindow::StripURLTags(const LString& text, FastList<URLInfo*>& links)
{
    // Links from the previous call are deleted before the text is scanned again.
    links.EmptyAndDelete();
    LString plain = text;
    size_t position = 0;
    for (;;)
    {
        size_t open = plain.find(kLinkOpen, position);
        if (open == LString::npos)
            break;
        // With no ']' after the opening tag, scanning stops and that tag stays in the text.
        size_t close = plain.find(U']', open);
        if (close == LString::npos)
            break;
        auto* link = new URLInfo;
        link->m_url = plain.substr(open + kLinkOpen.size(), close - open - kLinkOpen.size());
        link->m_address = LStringToString(link->m_url);
        // Tags before this one are already erased, so the start indexes the text without tags. For
        // example, "see [url=a]site[/url]" gives "see site" with start 4, length 4, and m_url "a".
        link->m_start = static_cast<int>(open);
        links.PutData(link);
        plain.erase(open, close - open + 1);
        // The closing tag is looked for from the link's start, after the opening tag has been
        // removed.
        size_t end = plain.find(kLinkClose, open);
        if (end == LString::npos)
        {
            // Unclosed: the link takes the rest of the text, tags and all.
            link->m_length = static_cast<int>(plain.size() - open);
            break;
        }
        plain.erase(end, kLinkClose.size());
        link->m_length = static_cast<int>(end - open);
        // The next scan starts at this link's start, so an opening tag inside its text is still
        // found.
        position = open;
    }
    return plain;
}

void CodexWindow::ProcessURLText(const LString& text, MultiLineText& lines, float width, float size,
                                 FastList<URLInfo*>& links)
{
    // Links are filled even when there is no renderer; the lines are then left empty.
    LString plain = StripURLTags(text, links);
    lines.Clear();
    if (!g_renderer)
        return;
    Handwriting font;
    lines.Process(plain, width, size);
}

URLInfo* CodexWindow::RenderURLMultiLine(const MultiLineText& lines, FastList<URLInfo*>& links, float x, float y,
                                         float w, float h, float size, const Colour& textColour,
                                         const Colour& highlightColour, bool openLinks)
{
    if (!g_renderer)
        return nullptr;
    Handwriting font;
    // Links are placed by counting characters a space wide.
    const float charWidth = TextWidth(U" ", size);
    // Without an input manager, the mouse is placed at -1, -1.
    const float mouseX = g_inputManager ? static_cast<float>(g_inputManager->m_mouseX) : -1.0f;
    const float mouseY = g_inputManager ? static_cast<float>(g_inputManager->m_mouseY) : -1.0f;
    ClipScope clip(x, y, w, h);

    std::vector<LinkSegment> segments;
    int lineStart = 0;
    // Character offsets are counted by adding up each wrapped line's length in turn.
    for (int i = 0; i < lines.NumLines(); ++i)
    {
        const LString line = lines.GetLine(i);
        const int lineEnd = lineStart + static_cast<int>(line.size());
        const float lineY = y + static_cast<float>(i) * size;
        // Unlike RenderHandwrittenLines, no scroll is applied here. Lines more than one size
        // outside the box are skipped, and they record no link stretches.
        if (lineY >= y - size && lineY <= y + h + size)
        {
            g_renderer->Text(x, lineY, textColour, size, line);
            const float lineRight = x + TextWidth(line, size);
            for (int k = 0; k < links.Size(); ++k)
            {
                const URLInfo* link = links[k];
                // A link overlaps the line unless it ends before the line starts or starts after
                // it ends; both bounds count as touching.
                if (lineEnd < link->m_start || lineStart > link->m_start + link->m_length)
                    continue;
                // For example, a link starting at 10 with length 5 on a line starting at 8, with
                // spaces 6 wide, gives x+12 to x+42. That span is then clamped to the line's drawn
                // text.
                float start = x + charWidth * static_cast<float>(link->m_start - lineStart);
                float end = start + charWidth * static_cast<float>(link->m_length);
                start = std::clamp(start, x, lineRight);
                end = std::clamp(end, x, lineRight);
                g_renderer->Line(start, lineY + size, end, lineY + size, kInk, 1.0f);
                // A link that wraps records one stretch per visible line it touches.
                segments.push_back({k, start, end, lineY});
            }
        }
        lineStart = lineEnd;
    }

    // Only the link under the mouse now is lit, on every line it runs over.
    int hovered = -1;
    // The first stretch under the mouse decides the hovered link; that link's other stretches are
    // then lit too.
    for (const LinkSegment& segment : segments)
    {
        if (segment.Contains(mouseX, mouseY, size))
        {
            hovered = segment.m_link;
            break;
        }
    }
    // Every link's flag is rewritten, so only the hovered link is marked and the rest are cleared.
    for (int k = 0; k < links.Size(); ++k)
        links[k]->m_highlighted = k == hovered;
    if (hovered == -1)
        return nullptr;

    URLInfo* link = links[hovered];
    // The highlight is filled after the text, over it.
    for (const LinkSegment& segment : segments)
    {
        if (segment.m_link == hovered)
            g_renderer->RectFill(segment.m_start, segment.m_top, segment.m_end - segment.m_start, size,
                                 highlightColour);
    }
    RichTextPopup* popup = SharedTooltip();
    if (popup && popup->ReadyForUpdate())
    {
        popup->Clear();
        popup->AddLine(link->m_url, kTooltipTextStyle);
        popup->Finished();
        // The tooltip shows the link as written in its tag, above the mouse by its height plus a
        // gap.
        popup->SetPosition(mouseX, mouseY - popup->m_h - kTooltipGap);
    }
    // Hover alone returns null; only a click in this frame returns the link.
    if (!g_inputManager || !g_inputManager->m_lmbClicked)
        return nullptr;
    // The clicked link is returned even when it is not opened.
    if (openLinks && g_windowManager)
        g_windowManager->OpenWebsite(link->m_address);
    return link;
}
