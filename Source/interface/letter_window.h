#pragma once

#include "dialog/dialog_window.h"

// The chief executive's letter, which the built-in objective
// "ReadCeosLetter" asks the player to read: the picture of the letter with a
// button that closes it and one that also marks it read, deleting the
// objective.
class LetterWindow : public DialogWindow
{
public:
    static constexpr const char* WindowName = "Letter";
    static constexpr const char* LayoutName = "letter.txt";
    static constexpr const char* ObjectiveName = "ReadCeosLetter";

    void CreateComponents() override;
    // The letter itself, without a frame.
    void Render() override;
    // The buttons act on the left button's press or click alone.
    void InputEvent(DialogInputEvent* event) override;
};
