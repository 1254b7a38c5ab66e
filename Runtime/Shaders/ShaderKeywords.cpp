/*
 * Gives shader keywords their numbers and finds them again by name or by number. One registry,
 * shared by all callers, is created on first need and filled with the builtin names before any
 * other. Looking up an unknown name registers it, so a lookup can change the registry, until the
 * limit is reached and new names are refused. Destroying the registry also rearms the overflow
 * report.
 */
#include "Runtime/Shaders/ShaderKeywords.h"

#include <cstdio>

#include "Runtime/Shaders/ShaderNameRegistry.h"
#include "Runtime/core/log/LogMessageOnce.h"

namespace ShaderKeywordRegistry
{
// Compares the characters, not the pointers, so equal names at different addresses count as one
// keyword. Case matters.
struct ByteLess
{
    bool operator()(const char* a, const char* b) const { return std::strcmp(a, b) < 0; }
};

ShaderNameRegistry<ByteLess> gKeywords;
// The first name past the limit is reported; later ones only are ignored.
bool gOverflowReported = false;

// Registered from front to back into a new registry. The order belongs to the fixed numbering, so
// entries should not be moved or inserted in between.
const char* const kBuiltinKeywords[] = {"SPOT",
                                        "DIRECTIONAL",
                                        "DIRECTIONAL_COOKIE",
                                        "POINT",
                                        "POINT_COOKIE",
                                        "SHADOWS_DEPTH",
                                        "SHADOWS_SCREEN",
                                        "SHADOWS_CUBE",
                                        "SHADOWS_SOFT",
                                        "SHADOWS_SPLIT_SPHERES",
                                        "SHADOWS_SINGLE_CASCADE",
                                        "LIGHTMAP_ON",
                                        "DIRLIGHTMAP_COMBINED",
                                        "DYNAMICLIGHTMAP_ON",
                                        "LIGHTMAP_SHADOW_MIXING",
                                        "SHADOWS_SHADOWMASK",
                                        "FOG_LINEAR",
                                        "FOG_EXP",
                                        "FOG_EXP2",
                                        "_EMISSION",
                                        "VERTEXLIGHT_ON",
                                        "SOFTPARTICLES_ON",
                                        "DAZAZ_HDR_ON",
                                        "LOD_FADE_PERCENTAGE",
                                        "LOD_FADE_CROSSFADE",
                                        "INSTANCING_ON",
                                        "PROCEDURAL_INSTANCING_ON",
                                        "DAZAZ_SINGLE_PASS_STEREO",
                                        "ETC1_EXTERNAL_ALPHA",
                                        "STEREO_INSTANCING_ON",
                                        "STEREO_MULTIVIEW_ON",
                                        "EDITOR_VISUALIZATION"};
// Stops the build if an entry is added or dropped without adjusting the count.
static_assert(std::size(kBuiltinKeywords) == 32, "32 builtin keywords");

// Builds one message with the refused name and the keywords registered so far.
void LogKeywordOverflow(const char* name)
{
    if (gOverflowReported)
        return;
    gOverflowReported = true;
    // Bounds only the opening text: snprintf cuts off a very long name and still ends the string.
    // The keyword list goes into the growing string below, so it is not limited to 512 bytes.
    char head[512];
    std::snprintf(head, sizeof(head),
                  "Maximum number (%i) of shader keywords exceeded, keyword %s will be ignored.\nYou will have to "
                  "delete some shaders or make them use less keywords.\nKeywords used in project now:",
                  kMaxShaderKeywords, name);
    core::string text(head);
    gKeywords.ForEach(
        [&](const char* keyword, SInt32)
        {
            text += " ";
            text += keyword;
        });
    LogMessageOnce(text.c_str(), 0x100);
}
} // namespace ShaderKeywordRegistry

void RegisterBuiltinShaderKeywords()
{
    using namespace ShaderKeywordRegistry;
    // Makes a repeated call harmless: the existing registry and its numbers stay.
    if (gKeywords.Exists())
        return;
    gKeywords.Create();
    // The builtin keywords have fixed numbers: each must be had.
    for (const char* name : kBuiltinKeywords)
        if (gKeywords.Add(name) < 0)
            RequiredAllocationFailed("the builtin shader keywords");
}

// After this the next lookup by name creates a fresh registry with the builtin names. Numbers
// obtained earlier for other keywords should not be kept, as those names have to be registered
// again.
void DestroyShaderKeywordRegistry()
{
    ShaderKeywordRegistry::gKeywords.Destroy();
    ShaderKeywordRegistry::gOverflowReported = false;
}

// Returns the number of a name, registering it if it is new. Callers must be ready for
// kInvalidShaderKeyword, which comes back for a null or empty name, a full registry or a failed
// allocation.
ShaderKeyword GetShaderKeywordIndex(const char* name)
{
    using namespace ShaderKeywordRegistry;
    // An empty name is no keyword; it would take one of the few numbers.
    if (name == nullptr || name[0] == '\0')
        return kInvalidShaderKeyword;
    // A keyword asked for before start-up still gets the fixed builtin numbering.
    if (!gKeywords.Exists())
        RegisterBuiltinShaderKeywords();
    // Searching first means that known keywords are still found when the registry is full.
    const ShaderKeyword found = gKeywords.Find(name);
    if (found >= 0)
        return found;
    // Tells a failed allocation from a full registry, so that only the latter is logged as an
    // overflow.
    bool outOfMemory = false;
    const ShaderKeyword added = gKeywords.Add(name, kMaxShaderKeywords, &outOfMemory);
    // Out of memory (the allocator reported it): the keyword is ignored.
    if (outOfMemory)
        return kInvalidShaderKeyword;
    if (added < 0)
    {
        // Full: the keyword is ignored; the sentinel is never a bit index.
        LogKeywordOverflow(name);
        return kInvalidShaderKeyword;
    }
    return added;
}

// Goes through all registered keywords for each call, so the cost grows with their number. The
// name stays empty if no keyword has this index.
core::string GetShaderKeywordName(ShaderKeyword index)
{
    core::string name;
    ShaderKeywordRegistry::gKeywords.ForEach(
        [&](const char* keyword, SInt32 id)
        {
            if (id == index)
                name = keyword;
        });
    return name;
}
