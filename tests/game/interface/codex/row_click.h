#pragma once

#include "dialog/components/selection_list.h"
#include "dialog/dialog_input_event.h"
#include "interface/codex/codex_window.h"

// The left click a page hears when the player clicks the list's row that
// shows the entry of that index; false when no row shows it.
inline bool ClickListRow(CodexWindow& page, int index)
{
    for (int i = 0; i < page.m_components.Size(); ++i)
    {
        auto* row = dynamic_cast<SelectionListItem*>(page.m_components[i]);
        if (!row || row->GetIndex() != index)
            continue;
        DialogInputEvent click;
        click.m_type = DialogInputEvent::TypeMouseClick;
        click.m_key = 0;
        click.m_componentId = row->m_id;
        click.m_component = row;
        page.InputEvent(&click);
        return true;
    }
    return false;
}
