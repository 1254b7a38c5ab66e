#pragma once

#include "Runtime/Text/Font.h"
#include "Runtime/core/Types.h"
#include "Runtime/core/log/StoredValueCheck.h"

// The layout numbers GUIText and TextMesh store alike, checked as they are
// read: a value that is not finite or outside its range takes a new
// component's, with the stored-value line.
inline void CheckStoredTextLayout(const StoredValueSite& site, float& lineSpacing, float& tabSize, SInt32& fontSize,
                                  SInt32& fontStyle, SInt16& anchor, SInt16& alignment)
{
    lineSpacing = StoredValueCheck::Finite(site, "m_LineSpacing", lineSpacing, 1.0f);
    tabSize = StoredValueCheck::Finite(site, "m_TabSize", tabSize, 4.0f);
    // A negative size has no glyphs (0 is the font's own size).
    fontSize = StoredValueCheck::Check(site, "m_FontSize", int(fontSize), StoredValueContract::AtLeast(0), 0);
    // Requests above the largest size are made at it.
    fontSize = StoredValueCheck::Check(site, "m_FontSize", int(fontSize),
                                       StoredValueContract::Between(0, TextRendering::kMaxFontSize),
                                       TextRendering::kMaxFontSize);
    fontStyle = StoredValueCheck::Check(site, "m_FontStyle", int(fontStyle), StoredValueContract::Between(0, 3), 0);
    // The text cache reads anchor 9 as "any anchor".
    anchor = SInt16(StoredValueCheck::Check(site, "m_Anchor", int(anchor), StoredValueContract::Between(0, 8), 0));
    alignment =
        SInt16(StoredValueCheck::Check(site, "m_Alignment", int(alignment), StoredValueContract::Between(0, 2), 0));
}
