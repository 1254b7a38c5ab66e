#pragma once

#include "managed/engine/Object.h"

// A mixer group as scripts hold it: only passed along (a source's output
// group); it has no members of its own.
namespace DazazEngine::Audio
{
struct AudioMixerGroup : Object
{
    static void DefineClass(ro2ded::ClassBuilder<AudioMixerGroup>& c);
};
} // namespace DazazEngine::Audio
