#pragma once

#include <string>
#include <vector>

// One installed font as the platform describes it.
struct SystemFontInfo
{
    std::string fontName;
    std::string typefaceName;
    std::string styleName;
    // At most 256 bytes; empty when the font has no file.
    std::string filePath;
    bool bold = false;
    bool italic = false;
};

// Reads the font service's configuration and font list on a helper thread
// and returns at once; the first question about fonts waits for it.
void StartSystemFontsInBackground();

// The font file of a typeface in a style. Empty unless the matched family is
// the one asked for (the font service always offers a substitute).
SystemFontInfo FindSystemFontFile(const char* typefaceName, bool bold, bool italic);
// Every installed font.
std::vector<SystemFontInfo> GetAllSystemFonts();
// Installed typeface names for missing glyphs, built once; for system
// languages "ko" and "zh" the first four are put in that language's order.
// Null-terminated.
const char* const* GetPlatformFallbackFontNames();
// How often FindSystemFontFile has been asked (the font code asks once per
// typeface and style).
int GetFindSystemFontFileCount();
