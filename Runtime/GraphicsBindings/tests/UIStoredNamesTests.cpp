// Scene data of older versions names the image's sprite "m_Frame" and the
// raw image's texture "m_Tex": data written under those names (with their
// type tree) loads into the current fields.
#include <gtest/gtest.h>

#include "Runtime/GraphicsBindings/tests/UITestWorld.h"
#include "Runtime/Mono/Serialization/SerializationCommands.h"
#include "Runtime/serialize/BinaryWriteTransfer.h"
#include "Runtime/serialize/MemoryCacheReader.h"
#include "Runtime/serialize/MemoryCacheWriter.h"
#include "Runtime/serialize/TypeTreeBuildTransfer.h"
#include "Runtime/serialize/TypeTreeReadTransfer.h"
#include "managed/engine/UI/Image.h"
#include "managed/engine/UI/RawImage.h"

namespace ui_stored_names_tests
{
using DazazEngine::UI::Image;
using DazazEngine::UI::RawImage;

// The stored layout of an older image and raw image.
struct OldImage : DazazEngine::MonoBehaviour
{
    DazazEngine::Sprite* m_Frame = nullptr;
    Image::Type m_Type = Image::Type::Simple;
    static void DefineClass(ro2ded::ClassBuilder<OldImage>& c)
    {
        c.Name("UIStoredNamesTests.dll", "Tests", "OldImage")
            .Parent<DazazEngine::MonoBehaviour>()
            .Field("m_Frame", &OldImage::m_Frame)
            .Field("m_Type", &OldImage::m_Type);
    }
};
struct OldRawImage : DazazEngine::MonoBehaviour
{
    DazazEngine::Texture* m_Tex = nullptr;
    static void DefineClass(ro2ded::ClassBuilder<OldRawImage>& c)
    {
        c.Name("UIStoredNamesTests.dll", "Tests", "OldRawImage")
            .Parent<DazazEngine::MonoBehaviour>()
            .Field("m_Tex", &OldRawImage::m_Tex);
    }
};

struct ScriptRoot
{
    ScriptingObjectPtr object;
    ScriptingClassPtr klass;
    static const char* GetTypeString() { return "MonoBehaviour"; }
    template <class T> void Transfer(T& transfer) { TransferScriptingObject(transfer, object, klass, nullptr); }
};

// Writes the old object with its type tree and reads the bytes into the
// current one as a loaded scene is read.
void WriteOldReadNew(ScriptRoot old, ScriptRoot current)
{
    TypeTree tree;
    GenerateTypeTree(old, tree, 0);
    dynamic_array<UInt8> bytes(kMemTempAlloc);
    MemoryCacheWriter writeCache(bytes);
    BinaryWriteTransfer write(0);
    write.GetWriter().Init(writeCache);
    write.TransferRoot(old);
    write.GetWriter().CompleteWriting();

    MemoryCacheReader readCache(bytes);
    TypeTreeReadTransfer read;
    read.SetupReadTransfer(tree.Root(), 0, 0, kMemTempAlloc);
    read.GetReader().Init(readCache, 0, bytes.size());
    read.TransferRoot(current);
    read.GetReader().End();
}

class UIStoredNamesTest : public UIWorldTest
{
protected:
    // The value classes the field handlers recognise and their providers,
    // as the scripting manager fills them when it wakes.
    void SetUp() override
    {
        UIWorldTest::SetUp();
        CommonScriptingClasses& common = GetCommonScriptingClasses();
        saved = common;
        common.systemObject = RequireCorlibClass("System", "Object");
        common.valueType = RequireCorlibClass("System", "ValueType");
        common.string = RequireCorlibClass("System", "String");
        common.int32 = RequireCorlibClass("System", "Int32");
        common.floatClass = RequireCorlibClass("System", "Single");
        common.boolean = RequireCorlibClass("System", "Boolean");
        common.byteClass = RequireCorlibClass("System", "Byte");
        common.multicastDelegate = RequireCorlibClass("System", "MulticastDelegate");
        common.enumClass = RequireCorlibClass("System", "Enum");
        RegisterSerializationCommandProviders();
    }
    void TearDown() override
    {
        GetCommonScriptingClasses() = saved;
        RegisterSerializationCommandProviders();
        UIWorldTest::TearDown();
    }
    CommonScriptingClasses saved;
};

TEST_F(UIStoredNamesTest, TheImageSpriteAndRawImageTextureLoadFromTheirFormerNames)
{
    DazazEngine::Sprite* sprite = MakeSprite(16, 16, DazazEngine::Vector4{0, 0, 0, 0});
    auto* old = ro2ded::New<OldImage>();
    old->m_Frame = sprite;
    old->m_Type = Image::Type::Tiled;
    Image* image = AddManaged<Image>(MakeRect("image", 0, 0, 10, 10));
    ASSERT_EQ(nullptr, image->get_sprite());
    WriteOldReadNew(ScriptRoot{old, ro2ded::ClassOf<OldImage>()}, ScriptRoot{image, ro2ded::ClassOf<Image>()});
    EXPECT_EQ(sprite, image->get_sprite());
    EXPECT_EQ(Image::Type::Tiled, image->get_type());

    auto* texture = ro2ded::New<DazazEngine::Texture2D>(4, 4);
    auto* oldRaw = ro2ded::New<OldRawImage>();
    oldRaw->m_Tex = texture;
    RawImage* raw = AddManaged<RawImage>(MakeRect("raw", 0, 0, 10, 10));
    WriteOldReadNew(ScriptRoot{oldRaw, ro2ded::ClassOf<OldRawImage>()}, ScriptRoot{raw, ro2ded::ClassOf<RawImage>()});
    EXPECT_EQ(texture, raw->get_texture());
}
} // namespace ui_stored_names_tests
