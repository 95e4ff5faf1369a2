#pragma once

class DialogWindow;

// Whether the window is the front-most one under the mouse: panels that act
// on the raw mouse while drawing must not act through a window over them.
bool IsFrontWindowUnderMouse(const DialogWindow& window);

// Opens the report's screen and closes the one open before, so that one
// report window remains and the new screen takes its place.
void OpenReportsScreenInPlace(int report);
