/*
 * Reads and writes dialog layout text files under data/dialogs/. A file holds a window block with
 * size, name, caption, background and panel flag, and one block per component with four positions
 * plus a name and caption. Each position pairs a mode with a value and is resolved against the
 * parent's size as a fixed value, an offset added to that size, or a share in ten-thousandths.
 * Loading parses into a scratch layout and checks it, and only then moves its components onto the
 * end of this layout's owned list, with ids from a running counter. Saving writes the same block
 * format back, and entries can be moved to either end of the list.
 */
#include "dialog/dialog_blueprint.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "debug/debug_utils.h"
#include "dialog/dialog_component.h"
#include "filesys/file_system.h"
#include "filesys/file_system_utils.h"
#include "filesys/text_reader.h"
#include "math/math_utils.h"
#include "text/language_table.h"
#include "text/string_utils.h"

namespace
{

constexpr const char* kLayoutFolder = "data/dialogs/";

constexpr std::array<const char*, 3> kModeNames = {"Absolute", "Relative", "Scaled"};
// The array's order is the mode numbering: GetTypeName indexes it by mode, and GetTypeId returns
// the position of the matching name.
static_assert(kModeNames.size() == DialogPosition::ModeScaled + 1, "a name for every position mode");

// Scaled values count ten-thousandths of the parent.
constexpr float kScaledParts = 10000.0f;

// Keywords are padded so the values of a block line up: window values in
// column 18, component values in column 17.
constexpr int kWindowKeywordWidth = 13;
constexpr int kComponentKeywordWidth = 12;

bool IsKnownMode(int mode)
{
    return mode >= 0 && mode < static_cast<int>(kModeNames.size());
}

void AppendLine(std::string& out, int keywordWidth, const char* keyword, const std::string& value)
{
    out += ToString("    %-*s%s\n", keywordWidth, keyword, value.c_str());
}

void AppendTextLine(std::string& out, int keywordWidth, const char* keyword, const std::string& value)
{
    // An empty text writes no line; a window field without a line then keeps its earlier value on
    // loading, because LoadBlueprint copies the old window fields first.
    if (!value.empty())
        AppendLine(out, keywordWidth, keyword, value);
}

bool IsKeyword(const std::string& token, const char* keyword)
{
    // Case is ignored, so 'end' and 'End' both close a block.
    return stricmp(token, keyword) == 0;
}

// Whole numbers are read wide, so a size far beyond any screen stays far
// beyond it instead of wrapping into range.
float ReadWholeNumber(TextReader& reader)
{
    // A token that is not a number reads as 0, and '1e3' reads as 1, since strtoll stops at the
    // 'e'.
    return static_cast<float>(std::strtoll(reader.GetNextToken().c_str(), nullptr, 10));
}

std::string ReadText(TextReader& reader)
{
    // A keyword with nothing after it yields empty text, so the field is cleared rather than kept.
    if (!reader.TokenAvailable())
    {
        // Only for the reader's missing-value log line.
        reader.GetNextToken();
        return std::string();
    }
    // A text value takes the rest of the line instead of a single token, so it may contain spaces.
    std::string text = reader.GetRestOfLine();
    return StripTrailingWhitespace(text);
}

// Hands each keyword line of a block to `readKeyword` until the block's END.
template <class ReadKeyword>
void ReadBlock(TextReader& reader, const std::string& blockName, ReadKeyword readKeyword)
{
    while (reader.ReadLine())
    {
        // Blank lines inside a block are skipped.
        if (!reader.TokenAvailable())
            continue;
        std::string keyword = reader.GetNextToken();
        if (IsKeyword(keyword, "END"))
            return;
        // Unknown keywords reach the callback too, and the callback ignores them.
        readKeyword(keyword);
    }
    // Running out of file inside a block keeps what was read so far and only warns.
    AppDebugOut("WARNING loading DialogBlueprint '%s' : block '%s' has no END\n", reader.GetFilename().c_str(),
                blockName.c_str());
}

// Written so that not a number fails it.
bool IsValidWindowSize(float size)
{
    // Both bounds are inclusive: a size of exactly 0 or exactly MaxWindowSize passes.
    return size >= 0.0f && size <= DialogBlueprint::MaxWindowSize;
}

// Not a number fails the comparison too.
bool IsValidNumber(float value)
{
    // Infinity fails as well, since its absolute value exceeds any finite limit; negative values
    // pass down to minus MaxNumber.
    return std::fabs(value) <= DialogBlueprint::MaxNumber;
}

// Takes the entry out of the list without deleting it; null for an index
// outside the list.
DialogComponentBlueprint* Detach(LList<DialogComponentBlueprint*>& components, int index)
{
    // Callers pass -1 from IndexOf for an unknown id, so deleting or moving an unknown id does
    // nothing.
    if (!components.ValidIndex(index))
        return nullptr;
    DialogComponentBlueprint* component = components[index];
    components.RemoveData(index);
    return component;
}

}  // namespace

// With a parent of 400, absolute 30 gives 30, relative -30 gives 370, and scaled 2500 gives 100.
float DialogPosition::GetPosition(float parentSize) const
{
    switch (m_type)
    {
        case ModeAbsolute:
            return m_value;
        case ModeRelative:
            return parentSize + m_value;
        case ModeScaled:
            return m_value / kScaledParts * parentSize;
        default:
            // An unknown mode, such as ModeNone from a misspelled name, places the edge at 0.
            return 0.0f;
    }
}

void DialogPosition::SetPosition(float parentSize, float position)
{
    switch (m_type)
    {
        case ModeAbsolute:
            m_value = position;
            break;
        case ModeRelative:
            m_value = position - parentSize;
            break;
        case ModeScaled:
            // A parent without size has no share to store.
            if (parentSize != 0.0f)
                m_value = position / parentSize * kScaledParts;
            break;
        default:
            break;
    }
}

std::string DialogPosition::GetTypeName(int mode)
{
    // Modes outside the table give an empty name, which Write then pads as blank.
    return IsKnownMode(mode) ? kModeNames[mode] : "";
}

int DialogPosition::GetTypeId(const std::string& name)
{
    for (int mode = 0; mode < static_cast<int>(kModeNames.size()); ++mode)
    {
        if (IsKeyword(name, kModeNames[mode]))
            return mode;
    }
    // Matching ignores case, so 'scaled' reads as ModeScaled.
    return ModeNone;
}

LString DialogPosition::GetTypeNameTranslated(int mode)
{
    if (!IsKnownMode(mode))
        return LString();
    // The phrase key is the mode name after a fixed prefix, for example dialogposition_Scaled.
    return LookupGlobalPhrase(std::string("dialogposition_") + kModeNames[mode]);
}

void DialogPosition::Read(TextReader& reader)
{
    // Reads two tokens, the mode name and then its value; a value that is not numeric reads as 0
    // under atof.
    m_type = GetTypeId(reader.GetNextToken());
    m_value = atof(reader.GetNextToken());
}

std::string DialogPosition::Write() const
{
    // The value is truncated on writing, so a scaled 2500.7 is saved as 2500.
    return ToString("%-10s      %d", GetTypeName(m_type).c_str(), TruncateToInt(m_value));
}

DialogBlueprint::~DialogBlueprint()
{
    // The blueprint owns its component entries and deletes them with itself.
    m_components.EmptyAndDelete();
}

bool DialogBlueprint::LoadBlueprint(const std::string& name)
{
    const std::string path = kLayoutFolder + name;
    // Without a file system, loading fails the same way as a missing file.
    std::unique_ptr<TextReader> reader(g_fileSystem ? g_fileSystem->GetTextReader(path) : nullptr);
    if (!reader || !reader->IsOpen())
    {
        AppDebugOut("ERROR loading DialogBlueprint '%s' - failed to open file\n", path.c_str());
        return false;
    }

    // Read apart and checked before anything is kept, so a damaged file
    // never leaves half a layout behind.
    DialogBlueprint layout;
    // Starting from the present window fields means any field the file leaves out keeps its value.
    layout.CopyWindowFields(*this);
    // Continuing this layout's counter keeps the new components' ids distinct from those already
    // held.
    layout.m_nextComponentId = m_nextComponentId;
    layout.LoadBlocks(*reader);
    // The component limit counts the components already held plus the new ones.
    std::string fault = layout.FindFault(m_components.Size());
    if (!fault.empty())
    {
        AppDebugOut("ERROR loading DialogBlueprint '%s' : %s, layout refused\n", path.c_str(), fault.c_str());
        // On refusal the scratch layout's destructor deletes every component it read, and this
        // layout is untouched.
        return false;
    }
    // Loading appends: components already held stay, and the new ones follow them.
    TakeLayout(layout);
    return true;
}

void DialogBlueprint::LoadBlocks(TextReader& reader)
{
    bool hasWindow = false;
    while (reader.ReadLine())
    {
        if (!reader.TokenAvailable())
            continue;
        // Only lines that start with BEGIN and a second word open a block; other lines outside
        // blocks are skipped.
        std::string first = reader.GetNextToken();
        std::string second = reader.GetNextToken();
        if (second.empty() || !IsKeyword(first, "BEGIN"))
            continue;
        if (IsKeyword(second, "window"))
        {
            hasWindow = true;
            // A second window block overwrites the fields set by the first.
            LoadWindowBlueprint(reader);
        }
        else
        {
            LoadComponentBlueprint(reader, second);
            // Parsing stops once the limit is passed, and FindFault then refuses the layout.
            if (m_components.Size() > MaxComponents)
                return;
        }
    }
    if (!hasWindow)
        AppDebugOut("WARNING loading DialogBlueprint '%s' : no window block\n", reader.GetFilename().c_str());
}

void DialogBlueprint::LoadWindowBlueprint(TextReader& reader)
{
    ReadBlock(reader, "Window", [&](const std::string& keyword) {
        // Sizes and the panel flag read as whole numbers, and any nonzero number turns the panel
        // on; the text keywords take the rest of the line.
        if (IsKeyword(keyword, "WIDTH"))
            m_width = ReadWholeNumber(reader);
        else if (IsKeyword(keyword, "HEIGHT"))
            m_height = ReadWholeNumber(reader);
        else if (IsKeyword(keyword, "NAME"))
            m_name = ReadText(reader);
        else if (IsKeyword(keyword, "CAPTION"))
            m_caption = ReadText(reader);
        else if (IsKeyword(keyword, "BACKGROUND"))
            m_background = ReadText(reader);
        else if (IsKeyword(keyword, "PANEL"))
            m_panel = ReadWholeNumber(reader) != 0.0f;
    });
}

void DialogBlueprint::LoadComponentBlueprint(TextReader& reader, const std::string& typeName)
{
    int type = DialogComponent::GetTypeId(typeName);
    // GetTypeId reports an unknown name with a negative id.
    if (type < 0)
    {
        // The block's lines are then passed over as lines outside blocks.
        AppDebugOut("ERROR loading DialogBlueprint '%s' : unknown component type '%s'\n",
                    reader.GetFilename().c_str(), typeName.c_str());
        return;
    }
    auto* component = new DialogComponentBlueprint;
    component->m_type = type;
    // The entry is added before its block is read, so it has its id and stays in the list even
    // when its block never ends.
    AddComponent(component);
    ReadBlock(reader, typeName, [&](const std::string& keyword) {
        if (IsKeyword(keyword, "XPOS"))
            component->m_x.Read(reader);
        else if (IsKeyword(keyword, "YPOS"))
            component->m_y.Read(reader);
        else if (IsKeyword(keyword, "WIDTH"))
            component->m_width.Read(reader);
        else if (IsKeyword(keyword, "HEIGHT"))
            component->m_height.Read(reader);
        else if (IsKeyword(keyword, "NAME"))
            component->m_name = ReadText(reader);
        else if (IsKeyword(keyword, "CAPTION"))
            component->m_caption = ReadText(reader);
    });
}

std::string DialogBlueprint::FindFault(int componentsBefore) const
{
    // Checks run in order: the component limit, then the window size, then each component's four
    // values in list order; the first fault found is the message returned.
    if (componentsBefore + m_components.Size() > MaxComponents)
        return ToString("more than %d components", MaxComponents);
    if (!IsValidWindowSize(m_width) || !IsValidWindowSize(m_height))
        return ToString("window size %g x %g outside 0 to %g", m_width, m_height, MaxWindowSize);
    for (int i = 0; i < m_components.Size(); ++i)
    {
        const DialogComponentBlueprint* component = m_components[i];
        for (const DialogPosition* position :
             {&component->m_x, &component->m_y, &component->m_width, &component->m_height})
        {
            // A value such as 1e30 read by atof fails here.
            if (!IsValidNumber(position->m_value))
                return ToString("position %g of component '%s' not finite or beyond %g", position->m_value,
                                component->m_name.c_str(), MaxNumber);
        }
    }
    return std::string();
}

void DialogBlueprint::CopyWindowFields(const DialogBlueprint& from)
{
    m_width = from.m_width;
    m_height = from.m_height;
    m_name = from.m_name;
    m_caption = from.m_caption;
    m_background = from.m_background;
    m_panel = from.m_panel;
}

void DialogBlueprint::TakeLayout(DialogBlueprint& layout)
{
    // Window fields replace this layout's; components are appended, and the scratch list is
    // emptied without deleting, so ownership passes here and the scratch destructor frees nothing.
    CopyWindowFields(layout);
    for (int i = 0; i < layout.m_components.Size(); ++i)
        m_components.PutDataAtEnd(layout.m_components[i]);
    layout.m_components.Empty();
    // The counter moves past the ids handed out during loading.
    m_nextComponentId = layout.m_nextComponentId;
}

bool DialogBlueprint::SaveBlueprint(const std::string& name) const
{
    // Replaces the file the layout was loaded from, whatever its letter case.
    const std::string path = FindCaseInsensitive(kLayoutFolder + name);
    // The whole file text is built by Write before the file is touched.
    if (ReplaceFileContents(path, Write(), "DialogBlueprint"))
        return true;
    AppDebugOut("ERROR saving DialogBlueprint to '%s' - failed to open file for writing\n", path.c_str());
    return false;
}

std::string DialogBlueprint::Write() const
{
    // The window block comes first, then the components in list order, which is the order
    // LoadBlocks reads them back in.
    std::string out = "BEGIN Window\n";
    AppendTextLine(out, kWindowKeywordWidth, "NAME", m_name);
    AppendTextLine(out, kWindowKeywordWidth, "CAPTION", m_caption);
    AppendTextLine(out, kWindowKeywordWidth, "BACKGROUND", m_background);
    AppendLine(out, kWindowKeywordWidth, "WIDTH", ToString("%d", TruncateToInt(m_width)));
    AppendLine(out, kWindowKeywordWidth, "HEIGHT", ToString("%d", TruncateToInt(m_height)));
    if (m_panel)
        AppendLine(out, kWindowKeywordWidth, "PANEL", "1");
    out += "END\n\n";

    for (int i = 0; i < m_components.Size(); ++i)
    {
        const DialogComponentBlueprint* component = m_components[i];
        // Each component block opens with its type name, which LoadComponentBlueprint looks up
        // again when reading.
        out += "BEGIN " + DialogComponent::GetTypeName(component->m_type) + "\n";
        AppendTextLine(out, kComponentKeywordWidth, "NAME", component->m_name);
        AppendTextLine(out, kComponentKeywordWidth, "CAPTION", component->m_caption);
        AppendLine(out, kComponentKeywordWidth, "XPOS", component->m_x.Write());
        AppendLine(out, kComponentKeywordWidth, "YPOS", component->m_y.Write());
        AppendLine(out, kComponentKeywordWidth, "WIDTH", component->m_width.Write());
        AppendLine(out, kComponentKeywordWidth, "HEIGHT", component->m_height.Write());
        out += "END\n\n";
    }
    return out;
}

int DialogBlueprint::AddComponent(DialogComponentBlueprint* component)
{
    // Ids grow by one per added component and are not handed out again after a deletion.
    component->m_id = m_nextComponentId++;
    m_components.PutDataAtEnd(component);
    return component->m_id;
}

int DialogBlueprint::IndexOf(int id) const
{
    for (int i = 0; i < m_components.Size(); ++i)
    {
        if (m_components[i]->m_id == id)
            return i;
    }
    return -1;
}

DialogComponentBlueprint* DialogBlueprint::GetComponent(int id) const
{
    int index = IndexOf(id);
    // An unknown id gives null.
    return index < 0 ? nullptr : m_components[index];
}

void DialogBlueprint::DeleteComponent(int id)
{
    delete Detach(m_components, IndexOf(id));
}

void DialogBlueprint::MoveToFront(int id)
{
    if (DialogComponentBlueprint* component = Detach(m_components, IndexOf(id)))
        m_components.PutDataAtEnd(component);
}

void DialogBlueprint::MoveToBack(int id)
{
    if (DialogComponentBlueprint* component = Detach(m_components, IndexOf(id)))
        m_components.PutDataAtStart(component);
}
