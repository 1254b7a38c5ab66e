#pragma once

#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/object/Object.h"
#include "Runtime/core/strings/FormatString.h"
#include "Runtime/scripting/ScriptingExceptions.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"

// Checks shared by the texture calls that read or write pixels for scripts.

// Pixel access from scripts needs a readable texture; refused before
// anything changes.
template <typename T> T& ReadableTextureOrRaise(ScriptingObjectPtr self)
{
    T& texture = GetNativeOrRaise<T>(self);
    if (!texture.IsReadable())
        RaiseDazazException("Texture '%s' is not readable, the texture memory can not be accessed from scripts. You "
                            "can make the texture readable in the Texture Import Settings.",
                            texture.GetName());
    return texture;
}

// Whether a script's array of length elements holds the width x height
// (x depth) pixels a write reads from it. The product is formed in 64 bits
// and compared unsigned, so negative or huge sizes are refused too; a short
// array logs the size error against the texture and nothing is written.
inline bool ScriptPixelArrayHolds(const Object& texture, const char* what, int length, int width, int height,
                                  int depth = 1)
{
    SInt64 area = SInt64(width) * SInt64(height);
    if (UInt64(area) <= 0x7fffffffu)
        area *= SInt64(depth);
    if (UInt64(area) <= 0x7fffffffu && area <= SInt64(length))
        return true;
    const core::string message =
        depth == 1 ? FormatString("%s failed: array of size %d cannot contain %dx%d area", what, length, width, height)
                   : FormatString("%s failed: array of size %d cannot contain %dx%dx%d volume", what, length, width,
                                  height, depth);
    ErrorString(message.c_str(), texture.GetInstanceID());
    return false;
}
