#pragma once

// The game's and its maker's pages on the web, which the main menu shows and
// opens in the player's browser.
constexpr const char* kWebsiteText = "www.halvorn.example";
constexpr const char* kHelpPage = "https://www.halvorn.example/wiki";
constexpr const char* kDownloadsPage = "https://www.halvorn.example/downloads";
constexpr const char* kProductPage = "https://www.halvorn-studio.example/halvorn";
constexpr const char* kTermsPage = "https://www.halvorn-studio.example/terms";
constexpr const char* kTwitterPage = "https://twitter.com/HalvornGame";
