/*
 * Resolves two layer names to numbers once and exposes them to scripts as static fields.
 */
#include "game/Motion/LayerNumbers.h"

#include "managed/engine/LayerMask.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/System/String.h"

void LayerNumbers::Initialise()
{
    if (initialised)
        return;
    // Guards against a second lookup, so constructing another instance does not overwrite numbers
    // that scripts have since written.
    initialised = true;
    layerA = DazazEngine::LayerMask::NameToLayer(System::String::New(kLayerAName));
    layerB = DazazEngine::LayerMask::NameToLayer(System::String::New(kLayerBName));
}

void LayerNumbers::DefineClass(ro2ded::ClassBuilder<LayerNumbers>& c)
{
    c.Name("Assembly-CSharp.dll", "", "LayerNumbers")
        .Constructor<>()
        .Method("Initialise", &LayerNumbers::Initialise)
        .StaticField("layerA", &LayerNumbers::layerA)
        .StaticField("layerB", &LayerNumbers::layerB);
}
