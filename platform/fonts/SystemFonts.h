#pragma once

#include <string>
#include <vector>

// One installed font as the platform describes it; an attribute the font
// lacks is an empty string.
struct SystemFontInfo
{
    // The PostScript name.
    std::string fontName;
    std::string familyName;
    std::string styleName;
    // The font file; empty when the font has no file or its path is longer
    // than 256 bytes (a cut path would name another file).
    std::string path;
    bool bold = false;
    bool italic = false;
    // Which face of the file: the face index, a named instance of a
    // variable font in the bits above 16 (instance << 16 | face). The font
    // service's own; the engine opens faces by typeface name and style.
    int faceIndex = 0;
};

// Reads the font service's configuration and font list on a helper thread
// and returns at once; the first question about fonts waits for it.
void StartSystemFontsInBackground();

// The best installed font of a family in a style. The family is mandatory:
// an empty record unless a font of that family matches (the font service
// always offers a substitute). A style the family lacks gives its closest
// face, whose bold and italic tell its own style.
SystemFontInfo FindSystemFont(const char* familyName, bool bold, bool italic);
// A fallback name's font: the family itself when installed, otherwise the
// installed face the font service substitutes for that name (never empty
// while any font with a file is installed); its family tells which.
SystemFontInfo FindSystemFallbackFont(const char* familyName, bool bold, bool italic);
// Every installed font with a family and a font name, one entry per font
// name: the families in the order the font service reports them, the fonts
// of each family in its order. Faces that share a font name (a variable
// font's instances, a copy of a file) are one entry, the face that name
// resolves to.
std::vector<SystemFontInfo> ListSystemFonts();
// How often FindSystemFont has been asked (the font code asks once per
// family and style).
int GetFindSystemFontCount();
