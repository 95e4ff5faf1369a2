/*
 * Runs the adviser dialogue. Run_AdviserSay replaces any current speech with a new AdviserSpeech
 * and unlocks the adviser's portrait as a polaroid. Each frame, RenderAdviser draws either the
 * ringing notice or the full speech panel. The notice rings and blinks off the campaign clock, and
 * a click inside it clears the speech. The panel starts the speech's typing on its first draw and
 * shows the typed lines; a click inside it either finishes the typing or dismisses the speech.
 * MouseInAdviser tests the pointer against the same box that RenderAdviserIncoming draws.
 */
#include <cmath>
#include <memory>

#include "adviser_speech.h"
#include "campaign.h"
#include "campaign_command.h"
#include "debug/debug_utils.h"
#include "filesys/file_system.h"
#include "gucci/input.h"
#include "gucci/window_manager.h"
#include "math/colour.h"
#include "render/renderer.h"
#include "resource/image.h"
#include "resource/resource.h"
#include "sound/sound_system.h"
#include "text/language_table.h"
#include "world/polaroid_system.h"

// Advisers talk to the player in a panel at the bottom left, under their
// portrait; a call is announced by a small ringing box in the lower middle.
// Sizes are fractions of the screen so the panel looks the same at any
// resolution.

namespace
{
constexpr char kNamePrefix[] = "adviser_name_";
constexpr char kClickToContinue[] = "click_to_continue";
constexpr char kIncomingCall[] = "incoming_call";
constexpr char kHandwriting[] = "handwriting";
constexpr char kDataFolder[] = "data/";
constexpr char kRingObject[] = "_Campaign";
constexpr char kRingEvent[] = "IncomingCall";

constexpr Colour kGradientTop(100, 20, 25, 200);
constexpr Colour kGradientBottom(25, 5, 6, 200);
constexpr Colour kRed(255, 50, 50, 255);
constexpr Colour kFaintWhite(255, 255, 255, 120);

// The speech panel.
constexpr float kPanelLeft = 20.0f;
// A fraction of the screen height; the panel's inner sizes below are fractions of this panel
// height, or of its width.
constexpr float kPanelHeight = 0.22f;
constexpr float kPanelWidth = 0.6f;
// The panel's top sits 1.1 panel heights above the screen bottom, which leaves a gap of a tenth of
// a panel. On a 1080-pixel screen the panel is 237.6 high, its top is at 818.64 and the gap is
// 23.76.
constexpr float kPanelRaise = 1.1f;
// Measured against the screen height, not the panel's.
constexpr float kPortraitHeight = 0.6f;
constexpr float kPortraitInset = 0.1f;
constexpr float kNameBar = 0.3f;
constexpr float kTextSize = 0.15f;
constexpr float kTextWidth = 0.95f;
constexpr float kTextInset = 0.05f;
constexpr float kFirstLine = 0.35f;
constexpr float kContinueCentre = 0.475f;
constexpr float kContinueSize = 0.75f;
constexpr float kOutlineWidth = 6.0f;
constexpr float kRuleWidth = 3.0f;

// The incoming notice.
constexpr float kBoxLeft = 0.4f;
constexpr float kBoxTop = 0.7f;
constexpr float kBoxWidth = 0.2f;
constexpr float kBoxHeight = 0.1f;
constexpr float kBoxPortrait = 0.3f;
constexpr float kBoxTextInset = 0.25f;
constexpr float kBoxCallLine = 0.36f;
constexpr float kBoxCallSize = 0.2f;
constexpr float kBoxContinueCentre = 0.375f;
constexpr float kBoxContinueSize = 0.15f;
// The ring repeats every 3 seconds of the campaign clock. For the first 1.5 seconds of each cycle
// the call line is full white, then it dims to alpha 51 (0.2 × 255).
constexpr float kRingSeconds = 3.0f;
constexpr float kBlinkBrightSeconds = 1.5f;
constexpr float kBlinkDimAlpha = 0.2f;

struct Box
{
    float x, y, w, h;

    // Edges count as inside, so a click exactly on the border hits.
    bool Contains(float px, float py) const { return px >= x && px <= x + w && py >= y && py <= y + h; }
};

void ScreenSize(float& width, float& height)
{
    // Without a window manager both sizes are 0, and every fractional box collapses to the top
    // left.
    width = g_windowManager ? static_cast<float>(g_windowManager->m_screenW) : 0.0f;
    height = g_windowManager ? static_cast<float>(g_windowManager->m_screenH) : 0.0f;
}

bool ClickedIn(const Box& box)
{
    // Only the frame in which the left button goes down counts, so holding the button does not
    // click again on later frames.
    return g_inputManager && g_inputManager->ButtonWentDown(InputManager::MouseLeft) &&
           box.Contains(static_cast<float>(g_inputManager->m_mouseX), static_cast<float>(g_inputManager->m_mouseY));
}

// The adviser's portrait, when its picture exists: a missing one would
// show the renderer's placeholder.
Image* Portrait(int adviser)
{
    // The portrait path is used as stored, already carrying its data folder.
    const std::string path = Campaign::GetAdviser(adviser).m_portrait;
    if (!g_resource || !g_fileSystem || !g_fileSystem->FileExists(path))
        return nullptr;
    return g_resource->GetImage(path);
}

// Drawn at the height given, as wide as the picture's shape makes it.
void DrawPortrait(Image* portrait, float x, float y, float height)
{
    if (!portrait || portrait->Height() <= 0)
        return;
    // The width keeps the picture's shape. A 400 × 600 picture drawn 300 high comes out 200 wide.
    float width = static_cast<float>(portrait->Width()) * height / static_cast<float>(portrait->Height());
    g_renderer->Blit(portrait, x, y, width, height, White);
}

// The gradient body with its black name bar and the red rule under it.
void DrawPanelBody(const Box& box, float barHeight)
{
    g_renderer->RectFill(box.x, box.y, box.w, box.h, kGradientTop, kGradientBottom, true);
    g_renderer->RectFill(box.x, box.y, box.w, barHeight, Black);
    g_renderer->Line(box.x, box.y + barHeight, box.x + box.w, box.y + barHeight, kRed, kRuleWidth);
}

LString AdviserName(int adviser)
{
    // The name's phrase key is the prefix followed by the adviser's id.
    return LookupGlobalPhrase(kNamePrefix + Campaign::GetAdviser(adviser).m_id);
}
}  // namespace

void Campaign::Run_AdviserSay(CampaignCommand* command)
{
    // Any speech still showing or ringing is dropped before the new one is made.
    ClearAdviser();
    int adviser = command->m_argA;
    // Ids from -1 to NumAdvisers - 1 pass without a message. Any other id is only logged, and the
    // speech is still made with it.
    if (adviser < -1 || adviser >= NumAdvisers)
        AppDebugOut("Campaign system asked to show invalid adviser (id %d)\n", adviser);
    m_speech = std::make_unique<AdviserSpeech>(adviser, command->m_name);

    // Meeting an adviser unlocks his photograph, world or none: the photos are the program's.
    std::string portrait = GetAdviser(adviser).m_portrait;
    // Only portraits under the data folder unlock. sizeof counts the terminator, so 5 characters
    // are cut and "data/x.png" unlocks as "x.png".
    if (portrait.rfind(kDataFolder, 0) == 0)
        PolaroidSystem::UnlockPolaroid(portrait.substr(sizeof(kDataFolder) - 1));
}

void Campaign::ClearAdviser()
{
    m_speech.reset();
}

bool Campaign::MouseInAdviser() const
{
    // Once the panel is up, or with no speech, the pointer never counts as over the adviser.
    if (!m_speech || !m_speech->IsIncoming() || !g_inputManager)
        return false;
    float width, height;
    ScreenSize(width, height);
    Box box{kBoxLeft * width, kBoxTop * height, kBoxWidth * width, kBoxHeight * height};
    return box.Contains(static_cast<float>(g_inputManager->m_mouseX), static_cast<float>(g_inputManager->m_mouseY));
}

void Campaign::RenderAdviser()
{
    // Needs a current speech, because m_speech is read here without a check.
    if (m_speech->IsIncoming())
    {
        RenderAdviserIncoming();
        return;
    }
    float width, height;
    ScreenSize(width, height);
    const float panelH = kPanelHeight * height;
    const Box panel{kPanelLeft, height - kPanelRaise * panelH, kPanelWidth * width, panelH};
    const float portraitH = kPortraitHeight * height;
    const float textSize = kTextSize * panelH;
    const float textLeft = kPanelLeft + kTextInset * panel.w;
    // The clock is read once per frame, so the typing, the continue hint and the click all see the
    // same moment.
    const double now = m_clock();

    // The panel covers the portrait's lower part.
    DrawPortrait(Portrait(m_speech->m_adviser), kPanelLeft - kPortraitInset * portraitH, panel.y - portraitH,
                 portraitH);
    DrawPanelBody(panel, kNameBar * panelH);
    g_renderer->Rect(panel.x, panel.y, panel.w, panel.h, kRed, kOutlineWidth);

    g_renderer->SetFont(kHandwriting, false);
    g_renderer->Text(textLeft, panel.y, kRed, kNameBar * panelH, AdviserName(m_speech->m_adviser));
    // Starting here rather than in Run_AdviserSay lets the wrap width and text size follow the
    // screen size at first draw.
    if (!m_speech->HasStarted())
        m_speech->Start(now, kTextWidth * panel.w, textSize);
    LList<LString> lines;
    m_speech->GetTypedLines(lines, now);
    for (int i = 0; i < lines.Size(); ++i)
        g_renderer->Text(textLeft, panel.y + kFirstLine * panelH + static_cast<float>(i) * textSize, White, textSize,
                         lines[i]);
    // The continue hint appears only once every line has been typed out.
    if (!m_speech->IsTyping(now))
        g_renderer->TextCentre(textLeft + kContinueCentre * panel.w, panel.y + panel.h - textSize, kFaintWhite,
                               kContinueSize * textSize, LookupGlobalPhrase(kClickToContinue));
    // Later text uses the default font again.
    g_renderer->SetFont("", false);

    // The first click during typing shows the whole text at once, and a click after that dismisses
    // the speech.
    if (ClickedIn(panel))
    {
        if (m_speech->IsTyping(now))
            m_speech->ShowWhole(now);
        else
            ClearAdviser();
    }
}

void Campaign::RenderAdviserIncoming()
{
    float width, height;
    ScreenSize(width, height);
    const Box box{kBoxLeft * width, kBoxTop * height, kBoxWidth * width, kBoxHeight * height};
    const float portraitSide = kBoxPortrait * box.w;
    const float textLeft = box.x + kBoxTextInset * box.w;

    // Rings when the clock passes a multiple of the ring interval, so
    // every notice rings in step with the clock, not with its arrival.
    const float phase = std::fmod(static_cast<float>(m_clock()), kRingSeconds);
    // The phase only falls below its last value when the clock wraps past a multiple of 3 seconds,
    // for example from 2.9 to 0.1, so the ring sounds once per cycle.
    if (phase < m_incomingPhase && g_soundSystem)
        g_soundSystem->TriggerEvent(kRingObject, kRingEvent);
    m_incomingPhase = phase;
    Colour blink = White;
    if (phase > kBlinkBrightSeconds)
        blink.m_a = static_cast<unsigned char>(kBlinkDimAlpha * 255.0f);

    DrawPanelBody(box, kNameBar * box.h);
    g_renderer->SetFont(kHandwriting, false);
    g_renderer->Text(textLeft, box.y, kRed, kNameBar * box.h, AdviserName(m_speech->m_adviser));
    g_renderer->Text(textLeft, box.y + kBoxCallLine * box.h, blink, kBoxCallSize * box.h,
                     LookupGlobalPhrase(kIncomingCall));
    g_renderer->TextCentre(textLeft + kBoxContinueCentre * box.w, box.y + box.h - kBoxCallSize * box.h, kFaintWhite,
                           kBoxContinueSize * box.h, LookupGlobalPhrase(kClickToContinue));
    g_renderer->SetFont("", false);
    // The portrait sits in the box's bottom-left corner, as tall as 0.3 of the box's width. It is
    // drawn after the body so it shows on top.
    DrawPortrait(Portrait(m_speech->m_adviser), box.x, box.y + box.h - portraitSide, portraitSide);
    g_renderer->Rect(box.x, box.y, box.w, box.h, kRed, kRuleWidth);

    // A click on the notice clears the whole speech rather than opening the panel.
    if (ClickedIn(box))
        ClearAdviser();
}
