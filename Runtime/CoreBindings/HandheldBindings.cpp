// The native side of the managed Handheld class: full-screen movies.

#include <algorithm>
#include <cmath>

#include "Runtime/CoreBindings/BindingEntry.h"
#include "Runtime/Shell/FullScreenMovie.h"
#include "Runtime/scripting/ScriptingMarshalling.h"

namespace HandheldBindingsDetail
{
// The colour as 8 bits a channel, as the movie player takes it.
unsigned char Channel(float value)
{
    if (!(value > 0.0f))
        return 0;
    return static_cast<unsigned char>(std::lround(std::min(value, 1.0f) * 255.0f));
}

bool PlayFullScreenMovieCall(ScriptingStringPtr path, const float* color, int controlMode, int scalingMode)
{
    const unsigned char rgba[4] = {
        Channel(color != nullptr ? color[0] : 0.0f), Channel(color != nullptr ? color[1] : 0.0f),
        Channel(color != nullptr ? color[2] : 0.0f), Channel(color != nullptr ? color[3] : 0.0f)};
    core::string text;
    if (!ScriptingStringToCoreStringChecked(path, "Handheld.PlayFullScreenMovie", "path", text))
        return false;
    return PlayFullScreenMovie(text.c_str(), rgba, controlMode, scalingMode);
}

const ScriptingInternalCall kHandheldCalls[] = {
    CORE_BINDING("DazazEngine.Handheld::INTERNAL_CALL_PlayFullScreenMovie", PlayFullScreenMovieCall),
};
const InternalCallGroup kHandheldGroup("DazazEngine.Handheld", kHandheldCalls);
} // namespace HandheldBindingsDetail
