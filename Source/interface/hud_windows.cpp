/*
 * Asks the dialog manager which window is under the mouse, and swaps one open reports screen for
 * another.
 */
#include "interface/hud_windows.h"

#include "dialog/dialog_manager.h"
#include "dialog/dialog_window.h"
#include "interface/reports_window.h"

bool IsFrontWindowUnderMouse(const DialogWindow& window)
{
    if (!g_dialogManager)
        return false;
    int windowId = -1;
    int componentId = -1;
    g_dialogManager->LookUnderMouse(windowId, componentId);
    return windowId == window.m_id;
}

void OpenReportsScreenInPlace(int report)
{
    if (!g_dialogManager)
        return;
    // Looked up before opening, so the pointer is the old screen and not the new one of the same
    // name.
    DialogWindow* previous = g_dialogManager->FindOpenWindow(ReportsWindow::WindowName);
    ReportsWindow::OpenReportsScreen(report);
    if (previous)
        previous->Close();
}
