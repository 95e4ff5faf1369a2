#pragma once

// This build's version, platform and flavour, as the game reports them.
constexpr const char* kGameVersion = "alpha-13";
constexpr const char* kGamePlatform = "linux";
constexpr const char* kGameFlavour = "vanilla";
