/*
 * Keeps one global source pointer without owning it: installing another does not delete the old
 * one.
 */
#include "Runtime/Input/PlatformInputSource.h"

namespace
{
PlatformInputSource* gPlatformInputSource = nullptr;
} // namespace

PlatformInputSource* GetPlatformInputSource()
{
    return gPlatformInputSource;
}

void SetPlatformInputSource(PlatformInputSource* source)
{
    gPlatformInputSource = source;
}
