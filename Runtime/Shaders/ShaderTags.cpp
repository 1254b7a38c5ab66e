/*
 * Maps tag texts to integer ids, ignoring ASCII case, with 0 standing for no tag. The builtin tags
 * are added first, in table order, and the light mode texts are then resolved into an array
 * indexed by mode. GetShaderTagID adds texts it has not seen, while GetShaderTagName searches the
 * registry for the way back.
 */
#include "Runtime/Shaders/ShaderTags.h"

#include "Runtime/Shaders/ShaderNameRegistry.h"
#include "Runtime/core/strings/StringUtility.h"

namespace ShaderTagRegistry
{
struct CaseInsensitiveLess
{
    bool operator()(const char* a, const char* b) const
    {
        for (;; ++a, ++b)
        {
            // Comparing as unsigned puts bytes above 127 after ASCII on every platform, whether or
            // not plain char is signed.
            const unsigned char ca = static_cast<unsigned char>(ToLowerASCII(*a));
            const unsigned char cb = static_cast<unsigned char>(ToLowerASCII(*b));
            // Equal texts reach the terminator together and give false, as a strict ordering
            // needs. "VERTEX" sorts before "VERTEXLM" because 0 is less than 'l'.
            if (ca != cb || ca == 0)
                return ca < cb;
        }
    }
};

ShaderNameRegistry<CaseInsensitiveLess> gTags;
ShaderTagID gLightModeTags[kShaderLightModeCount];

// The position in this table decides the id, so inserting or reordering entries changes the fixed
// numbering.
const char* const kBuiltinTags[] = {"<invalid>",     "LIGHTMODE",      "SHADOWCASTER",         "SHADOWCOLLECTOR",
                                    "Vertex",        "VertexLM",       "VertexLMRGBM",         "true",
                                    "QUEUE",         "REQUIREOPTIONS", "FORCENOSHADOWCASTING", "IGNOREPROJECTOR",
                                    "SHADOWSUPPORT", "PASSFLAGS",      "RenderType",           "DisableBatching",
                                    "LodFading",     "RenderPipeline"};
const char* const kLightModes[kShaderLightModeCount] = {
    "ALWAYS",       "VERTEX",       "VERTEXLM",        "VERTEXLMRGBM", "FORWARDBASE", "FORWARDADD",    "PREPASSBASE",
    "PREPASSFINAL", "SHADOWCASTER", "SHADOWCOLLECTOR", "DEFERRED",     "META",        "MOTIONVECTORS", "NEVEREXECUTED"};
} // namespace ShaderTagRegistry

void RegisterBuiltinShaderTags()
{
    using namespace ShaderTagRegistry;
    if (gTags.Exists())
        return;
    // Must come before the light mode loop: GetShaderTagID calls this function again while no
    // registry exists.
    gTags.Create();
    // The builtin tags have fixed ids: each must be had.
    for (const char* text : kBuiltinTags)
        if (gTags.Add(text) < 0)
            RequiredAllocationFailed("the builtin shader tags");
    for (int mode = 0; mode < kShaderLightModeCount; ++mode)
        gLightModeTags[mode] = GetShaderTagID(kLightModes[mode]);
}

void DestroyShaderTagRegistry()
{
    using namespace ShaderTagRegistry;
    gTags.Destroy();
    // Stale ids would otherwise outlive the registry; GetLightModeTagID now gives 0 until the tags
    // are registered again.
    for (ShaderTagID& id : gLightModeTags)
        id = 0;
}

ShaderTagID GetShaderTagID(const char* text)
{
    using namespace ShaderTagRegistry;
    if (text == nullptr || text[0] == '\0')
        return 0;
    // A tag asked for before start-up still gets the fixed builtin numbering.
    if (!gTags.Exists())
        RegisterBuiltinShaderTags();
    const ShaderTagID found = gTags.Find(text);
    if (found >= 0)
        return found;
    // Out of memory (the allocator reported it): no tag, as for an empty text.
    const ShaderTagID added = gTags.Add(text);
    return added >= 0 ? added : 0;
}

// Walks the registry, so the cost grows with the number of tags. The spelling returned is the one
// added first: the light mode "VERTEX" comes back as "Vertex".
core::string GetShaderTagName(ShaderTagID id)
{
    if (id == 0)
        return core::string();
    const char* name = "<unknown tag>";
    ShaderTagRegistry::gTags.ForEach(
        [&](const char* text, SInt32 tagID)
        {
            if (tagID == id)
                name = text;
        });
    return core::string(name);
}

ShaderTagID GetLightModeTagID(int lightMode)
{
    // The unsigned comparison rejects negative modes as well, since -1 turns into a very large
    // number.
    if (unsigned(lightMode) >= unsigned(kShaderLightModeCount))
        return 0;
    return ShaderTagRegistry::gLightModeTags[lightMode];
}
