/*
 * Checks two shipped layouts against the component names and kinds their windows look up, using
 * ExpectLayout with every component listed. Both calls share one callback, which checks the
 * layout's caption and each button's and check box's caption against the English language table.
 * That table is loaded once for both layouts.
 */
#include <gtest/gtest.h>

#include "dialog/dialog_blueprint.h"
#include "dialog/dialog_component.h"
#include "dialog/layout_expectations.h"
#include "text/language_table.h"

namespace
{

// The sprite-bank editor's and the profile window's layouts name every
// component their windows look up, with the kinds the code expects, and
// their captions are shipped texts.
TEST(SpriteEditorProfilerData, LayoutsNameEveryComponentTheWindowsUse)
{
    using C = DialogComponent;
    LanguageTable language;
    // Loaded before the callback is built; the lambda captures it by reference, so both layouts
    // read the same table.
    language.Load("data/language/english.txt", false);
    auto captionsShip = [&](const DialogBlueprint& layout) {
        EXPECT_TRUE(language.DoesPhraseExist(layout.m_caption)) << layout.m_caption;
        for (int i = 0; i < layout.m_components.Size(); ++i)
        {
            const DialogComponentBlueprint* component = layout.m_components[i];
            // Only buttons and check boxes are checked; the captions of other kinds, such as input
            // fields and canvases, are not looked up.
            if (component->m_type == C::TypeButton || component->m_type == C::TypeCheckBox)
            {
                // Streams the component's name, not its caption, so a failure says which entry of
                // the layout lacks a phrase.
                EXPECT_TRUE(language.DoesPhraseExist(component->m_caption)) << component->m_name;
            }
        }
    };
    ExpectLayout("sprite-bank-editor.txt", "SpriteBankEditor",
                 {{"List", C::TypeSelectionList},
                  {"Canvas", C::TypeCanvas},
                  {"Name", C::TypeInputField},
                  {"MarkerMode", C::TypeCheckBox},
                  {"Rotate", C::TypeDropDownMenu},
                  {"Save", C::TypeButton},
                  {"Create", C::TypeButton},
                  {"Delete", C::TypeButton},
                  {"Sort", C::TypeButton}},
                 Listed::All, captionsShip);
    // The profiler's names, including "glFinish", are matched exactly as the layout spells them.
    ExpectLayout("profiler.txt", "Profiler",
                 {{"Container", C::TypeCanvas},
                  {"FrameTimes", C::TypeCustom},
                  {"glFinish", C::TypeCheckBox},
                  {"Mode", C::TypeDropDownMenu},
                  {"Reset", C::TypeButton}},
                 Listed::All, captionsShip);
}

}  // namespace
