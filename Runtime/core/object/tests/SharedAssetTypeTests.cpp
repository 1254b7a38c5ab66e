/*
 * Looks up a table of class names in the global registry and checks which of them
 * IsSharedAssetType accepts.
 */
#include <gtest/gtest.h>

#include "Runtime/core/object/SharedAssetType.h"
#include "Runtime/core/object/TypeRegistry.h"
#include "Runtime/core/object/tests/ObjectTestSupport.h"

TEST(SharedAssetType, MaterialSpriteClipTextureAndMeshRangesAreShared)
{
    // FindTypeByName below reads the global registry, so the rebuild has to come first.
    RebuildGlobalTypeRegistry(true);
    struct Case
    {
        const char* name;
        bool shared;
    } cases[] = {{"Sprite", true},      {"Material", true},     {"ProceduralMaterial", true}, {"AnimationClip", true},
                 {"Texture", true},     {"Texture2D", true},    {"RenderTexture", true},      {"Mesh", true},
                 {"GameObject", false}, {"NamedObject", false}, {"Transform", false},         {"Motion", false}};
    for (const Case& c : cases)
    {
        const TypeRecord* type = GetTypeRegistry()->FindTypeByName(c.name);
        // Ends the test at an unknown name instead of handing a null record to the next check.
        ASSERT_NE(nullptr, type) << c.name;
        EXPECT_EQ(c.shared, IsSharedAssetType(type)) << c.name;
    }
}
