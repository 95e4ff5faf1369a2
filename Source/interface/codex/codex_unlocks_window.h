#pragma once

#include "interface/codex/codex_window.h"

// The three pages of what a campaign can unlock, by the page's id: the
// qualifications (the special systems, with a certificate on the right-hand
// page for the chosen one), the contacts (the advisers, with their
// portraits) and the materials (buildable objects, materials and room
// types). They list names only and do not ask which are unlocked.
class CodexUnlocksWindow : public CodexWindow
{
public:
    explicit CodexUnlocksWindow(int screen);

    void CreateComponents() override;
    // The certificate on the qualifications page's "RightPage".
    void RenderEvent(DialogRenderEvent* event) override;

private:
    void AddQualifications();
    void AddContacts();
    // Three in ten object rows come locked, drawn anew on every visit.
    void AddMaterials();
    // A row titled by its own name, with the category as its detail.
    void AddNamedRow(const std::string& name, const char* category);
};
