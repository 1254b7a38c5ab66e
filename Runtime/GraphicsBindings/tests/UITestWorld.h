#pragma once

// UI elements over an overlay canvas for the managed UI tests: rect objects
// under the canvas, managed components on them, sprites over generated
// textures and a material whose shader carries the stencil properties.

#include <gtest/gtest.h>

#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/transform/RectTransform.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/tests/FakeGfxDevice.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "Runtime/Mono/Serialization/SerializationCommands.h"
#include "Runtime/ShaderForm/Material.h"
#include "Runtime/ShaderForm/Shader.h"
#include "Runtime/ShaderForm/tests/ShaderFormTestSupport.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/scripting/CommonScriptingClasses.h"
#include "Runtime/scripting/ScriptingClassQueries.h"
#include "Runtime/scripting/ScriptingLookup.h"
#include "Runtime/scripting/ScriptingManager.h"
#include "managed/engine/Canvas.h"
#include "managed/engine/Material.h"
#include "managed/engine/Mesh.h"
#include "managed/engine/RectTransform.h"
#include "managed/engine/Sprite.h"
#include "managed/engine/Texture.h"
#include "managed/engine/UI/Graphic.h"
#include "managed/engine/UI/StencilMaterialCache.h"
#include "managed/engine/tests/EngineTestWorld.h"

namespace ui_test_world
{
// The enumerator members coroutines (colour fades) call.
inline void FillCoroutineClasses()
{
    CommonScriptingClasses& common = GetCommonScriptingClasses();
    common.iEnumerator_MoveNext = RequireCorlibMethod("System.Collections", "IEnumerator", "MoveNext");
    common.iEnumerator_get_Current = RequireCorlibMethod("System.Collections", "IEnumerator", "get_Current");
    common.iDisposable_Dispose = RequireCorlibMethod("System", "IDisposable", "Dispose");
}

// The value classes the managed field handlers recognise and their
// providers, as the scripting manager fills them when it wakes, for as long
// as this lives: managed fields are then stored, copied by Instantiate and
// read back.
class ManagedFieldSerialization
{
public:
    ManagedFieldSerialization() : m_Saved(GetCommonScriptingClasses())
    {
        CommonScriptingClasses& common = GetCommonScriptingClasses();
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
    ~ManagedFieldSerialization()
    {
        GetCommonScriptingClasses() = m_Saved;
        RegisterSerializationCommandProviders();
    }
    ManagedFieldSerialization(const ManagedFieldSerialization&) = delete;
    ManagedFieldSerialization& operator=(const ManagedFieldSerialization&) = delete;

private:
    CommonScriptingClasses m_Saved;
};

// An active screen-space overlay canvas on a rect object.
inline GameObject* MakeOverlayCanvas(GameObjectFactory& objects, UI::Canvas*& canvas)
{
    GameObject* go = objects.Make("canvas", false, false);
    go->AddComponentInternal(CreateObject<UI::RectTransform>());
    canvas = CreateObject<UI::Canvas>();
    go->AddComponentInternal(canvas);
    canvas->SetRenderMode(UI::kRenderModeScreenSpaceOverlay);
    go->Activate();
    return go;
}

template <typename T> T* AddManaged(GameObject* go)
{
    return ro2ded::As<T>(
        static_cast<System::Object*>(AddComponentByScriptingType(*go, GetScriptingTypeObject(ro2ded::ClassOf<T>()))));
}

inline Transform* TransformOf(GameObject* go)
{
    return static_cast<Transform*>(go->GetComponentPtrAtIndex(0));
}

inline DazazEngine::RectTransform* RectOf(GameObject* go)
{
    return static_cast<DazazEngine::RectTransform*>(GetScriptingWrapper(TransformOf(go)));
}

// An active rect object of size w x h at (x, y) under parent.
inline GameObject* MakeRect(GameObjectFactory& objects, GameObject* parent, const char* name, float x, float y, float w,
                            float h)
{
    GameObject* go = objects.Make(name, false, false);
    auto* rect = CreateObject<UI::RectTransform>();
    go->AddComponentInternal(rect);
    rect->SetParent(TransformOf(parent), false);
    go->Activate();
    RectOf(go)->set_sizeDelta(DazazEngine::Vector2{w, h});
    RectOf(go)->TransformSetLocalPosition(DazazEngine::Vector3{x, y, 0});
    return go;
}
} // namespace ui_test_world

class UIWorldTest : public EngineWorldTest
{
protected:
    static void SetUpTestSuite()
    {
        EngineWorldTest::SetUpTestSuite();
        ro2ded::OpenAssembly("DazazEngine.UI.dll");
    }
    std::vector<const char*> AssemblyNames() const override { return {"DazazEngine.dll", "DazazEngine.UI.dll"}; }
    void SetUp() override
    {
        EngineWorldTest::SetUp();
        FastPropertyName::InitializeNameTable();
        RegisterBuiltinShaderKeywords();
        RegisterBuiltinShaderTags();
        ResetGraphicsCaps();
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.npotSupport = 2;
        caps.maxTextureSize = 4096;
        caps.supportsTextureFormat[4] = 1;
        SetGfxDevice(&device);
        DazazEngine::UI::CanvasUpdateRegistry::get_instance();
        ui_test_world::FillCoroutineClasses();
        canvasObject = ui_test_world::MakeOverlayCanvas(m_Objects, canvas);
    }
    void TearDown() override
    {
        // Cache entries of one test never reach the next.
        if (DazazEngine::UI::StencilMaterialCache::s_List != nullptr)
            DazazEngine::UI::StencilMaterialCache::s_List->Clear();
        // The elements' disable steps run while they are on their objects,
        // as when the engine destroys them.
        canvasObject->Deactivate(kNormalDeactivate);
        m_Objects.DeleteAll();
        for (Material* material : materials)
            Object::Delete(material);
        for (Shader* shader : shaders)
            Object::Delete(shader);
        Shader::CleanupDefaults();
        EngineWorldTest::TearDown();
        DestroyMeshVertexFormatManager();
        SetGfxDevice(nullptr);
        ResetGraphicsCaps();
        DestroyShaderKeywordRegistry();
        DestroyShaderTagRegistry();
    }

    template <typename T> static T* AddManaged(GameObject* go) { return ui_test_world::AddManaged<T>(go); }
    static DazazEngine::Canvas* ManagedOf(UI::Canvas* native)
    {
        return static_cast<DazazEngine::Canvas*>(GetScriptingWrapper(native));
    }
    static Transform* TransformOf(GameObject* go) { return ui_test_world::TransformOf(go); }
    static DazazEngine::RectTransform* RectOf(GameObject* go) { return ui_test_world::RectOf(go); }
    // An active rect object of size w x h at (x, y) under parent (the canvas
    // when null).
    GameObject* MakeRect(const char* name, float x, float y, float w, float h, GameObject* parent = nullptr)
    {
        return ui_test_world::MakeRect(m_Objects, parent != nullptr ? parent : canvasObject, name, x, y, w, h);
    }

    // A material over a shader that has the stencil properties (or not).
    DazazEngine::Material* MakeMaterial(bool withStencil = true)
    {
        ShaderForm::SerializedShader form;
        form.m_Name = withStencil ? "Test/UIStencil" : "Test/UIPlain";
        if (withStencil)
        {
            for (const char* name : {"_Stencil", "_StencilOp", "_StencilComp", "_StencilReadMask", "_StencilWriteMask",
                                     "_ColorMask", "_UseUIAlphaClip"})
            {
                ShaderForm::SerializedProperty property;
                property.m_Name = name;
                property.m_Type = 2;
                form.m_PropInfo.m_Props.push_back(property);
            }
        }
        form.m_SubShaders = {shader_form_test::SubShaderOf({shader_form_test::NormalPass("P")})};
        Shader* shader = shader_form_test::NewParsedShader(form);
        shaders.push_back(shader);
        Material* material = Material::CreateMaterial(shader, 0);
        material->SetName(withStencil ? "stencil" : "plain");
        materials.push_back(material);
        return static_cast<DazazEngine::Material*>(GetScriptingWrapper(material));
    }

    // A sprite of the whole w x h texture with the border (left, bottom,
    // right, top) at the pixels per unit.
    static DazazEngine::Sprite* MakeSprite(int w, int h, DazazEngine::Vector4 border, float pixelsPerUnit = 100.0f)
    {
        auto* texture = ro2ded::New<DazazEngine::Texture2D>(w, h);
        return DazazEngine::Sprite::Create(texture, DazazEngine::Rect{0, 0, float(w), float(h)},
                                           DazazEngine::Vector2{0.5f, 0.5f}, pixelsPerUnit, 0,
                                           DazazEngine::Sprite::kMeshTypeFullRect, border);
    }

    FakeGfxDevice device;
    GameObjectFactory m_Objects;
    GameObject* canvasObject = nullptr;
    UI::Canvas* canvas = nullptr;
    std::vector<Material*> materials;
    std::vector<Shader*> shaders;
};
