#pragma once

#include <string>

#include "dialog/dialog_window.h"

// A photo the player has just picked up: the screen flashes white, the
// photo shows slightly turned with its shadow and the count of photos found,
// fades in its last moments and closes by itself.
class PolaroidPreviewWindow : public DialogWindow
{
public:
    static constexpr const char* LayoutName = "polaroid.txt";
    // Real seconds.
    static constexpr float FlashSeconds = 1.5f;
    static constexpr float ShowSeconds = 8.0f;
    // The photo fades out over the last 1 / FadeRate seconds.
    static constexpr float FadeRate = 1.5f;
    static constexpr float MaxTilt = 0.2f;

    // The photo's image as the polaroid system lists it; flashes with its
    // sound at once.
    explicit PolaroidPreviewWindow(const std::string& imagePath);

    void CreateComponents() override;
    bool Update() override;
    void Render() override;
    void RenderOverlay() override;

    const std::string& GetImageName() const { return m_imageName; }
    float GetTimeLeft() const { return m_timeLeft; }

private:
    std::string m_imageName;
    float m_flash = FlashSeconds;
    float m_timeLeft = ShowSeconds;
    float m_angle;
};
