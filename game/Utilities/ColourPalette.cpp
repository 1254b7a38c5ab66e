/*
 * Registers the nine palette colours as separate static fields, each bound to its own element of
 * the array, so the number in a field's name must stay equal to its index.
 */
#include "game/Utilities/ColourPalette.h"

#include "platform/ro2ded/ClassBuilder.h"

void ColourPalette::DefineClass(ro2ded::ClassBuilder<ColourPalette>& c)
{
    c.Name("Assembly-CSharp.dll", "", "ColourPalette")
        .StaticField("colour0", &colours[0])
        .StaticField("colour1", &colours[1])
        .StaticField("colour2", &colours[2])
        .StaticField("colour3", &colours[3])
        .StaticField("colour4", &colours[4])
        .StaticField("colour5", &colours[5])
        .StaticField("colour6", &colours[6])
        .StaticField("colour7", &colours[7])
        .StaticField("colour8", &colours[8]);
}
