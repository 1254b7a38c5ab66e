/*
 * Leaves fading copies of a skeleton's mesh behind it while emitting is on. Start builds a fixed
 * pool of AfterimageRenderer objects and listens to the animation state, whose matching events
 * switch emitting and may change the interval and colour. Update takes the next pool slot in turn,
 * hands it the current mesh with copied materials and places it in the world. The slot fades its
 * own clone of the mesh through a FadeRoutine, then goes inactive until it is reused. OnDestroy
 * releases the slots and the material copies and removes the listener.
 */
#include "plugins/SkeletalAnimation/SkeletonAfterimage.h"

#include <string>

#include "gamebase/GameLog/GameLog.h"
#include "managed/engine/AttributeHelperEngine.h"
#include "managed/engine/EngineAttributes.h"
#include "managed/engine/Shader.h"
#include "managed/engine/Time.h"
#include "managed/engine/Transform.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/Type.h"
#include "plugins/SkeletalAnimation/SkeletalAssembly.h"
#include "plugins/SkeletalAnimation/SkeletalFileTexts.h"
#include "plugins/SkeletalAnimation/SkeletonAnimation.h"

namespace SkeletalAnimation
{
namespace
{
using DazazEngine::Color32;

// Handed to Attribute in DefineClass to declare that the component needs a SkeletonRenderer, which
// Start then fetches.
Ro2DedObject* NewRendererRequirement()
{
    return ro2ded::New<DazazEngine::ComponentRequirementAttribute>(System::Type::Of<SkeletonRenderer>());
}

// Gives 0 to 15, for example 12 for c or C, and -1 for a character that is no hexadecimal digit.
int32_t HexDigit(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

bool IsBlank(char16_t c)
{
    // The range from tab to carriage return also takes in line feed, vertical tab and form feed.
    return c == u' ' || (c >= u'\t' && c <= u'\r');
}

// Two characters read as an unsigned hexadecimal byte, blanks around
// allowed; anything else is a format error.
uint8_t HexByte(System::String* text, int32_t start)
{
    System::String* part = text->Substring(start, 2);
    std::u16string_view view = part->View();
    while (!view.empty() && IsBlank(view.front()))
        view.remove_prefix(1);
    while (!view.empty() && IsBlank(view.back()))
        view.remove_suffix(1);
    // Two blanks leave nothing to read, which counts as an error and not as 0.
    if (view.empty())
        ro2ded::RaiseFormatException();
    int32_t value = 0;
    for (char16_t c : view)
    {
        const int32_t digit = HexDigit(c);
        if (digit < 0)
            ro2ded::RaiseFormatException();
        // For 1F this gives 1 * 16 + 15 = 31. At most two digits are read, so the value stays
        // within 255 and the cast below loses nothing.
        value = value * 16 + digit;
    }
    return static_cast<uint8_t>(value);
}
} // namespace

// Each call does one fade step, and true asks for another call. Once finished, state is below
// zero, so further calls return false without running EndFade again.
bool AfterimageRenderer::FadeRoutine::MoveNextImpl()
{
    if (state < 0)
        return false;
    state = 1;
    // The limit ends a fade that cannot finish by itself: with a fadeSpeed of 0 the colours never
    // move toward their target.
    if (steps < kMaximumFadeSteps)
    {
        ++steps;
        if (!renderer->FadeStep(additive))
            return true;
    }
    state = -1;
    renderer->EndFade();
    return false;
}

void AfterimageRenderer::FadeRoutine::ResetImpl()
{
    // A fade cannot be rewound; NewFade makes a fresh routine for each one.
    ro2ded::RaiseNotSupportedException();
}

void AfterimageRenderer::FadeRoutine::DefineClass(ro2ded::ClassBuilder<FadeRoutine>& c)
{
    typedef System::Collections::IEnumerator IEnumerator;
    c.NestedIn<AfterimageRenderer>("FadeRoutine")
        .Implements<IEnumerator>()
        .Implements<System::IDisposable>()
        .Field("renderer", &FadeRoutine::renderer, ro2ded::kFieldPrivate)
        .Field("additive", &FadeRoutine::additive, ro2ded::kFieldPrivate)
        .Field("steps", &FadeRoutine::steps, ro2ded::kFieldPrivate)
        .Field("state", &FadeRoutine::state, ro2ded::kFieldPrivate)
        .Override(IEnumerator::MoveNextSlot, &FadeRoutine::MoveNextImpl)
        .Override(IEnumerator::get_CurrentSlot, &FadeRoutine::get_CurrentImpl)
        .Override(IEnumerator::ResetSlot, &FadeRoutine::ResetImpl)
        .Override(System::IDisposable::DisposeSlot, &FadeRoutine::DisposeImpl);
}

// The two components are added here because Start creates the pool objects with nothing but this
// renderer.
void AfterimageRenderer::Awake()
{
    meshRenderer = ro2ded::NullCheck(get_gameObject())->AddComponent<DazazEngine::MeshRenderer>();
    meshFilter = get_gameObject()->AddComponent<DazazEngine::MeshFilter>();
}

// Readies the slot for a new copy whether or not its last fade ended. The old fade is stopped
// first, or it would go on changing the new clone, and the object is made active again because
// EndFade leaves it inactive.
void AfterimageRenderer::Initialize(DazazEngine::Mesh* mesh, System::ArrayOf<DazazEngine::Material*>* materials,
                                    Color32 color, bool additive, float speed, int32_t sortingLayerId,
                                    int32_t sortingOrder)
{
    StopAllCoroutines();
    get_gameObject()->SetActive(true);
    meshRenderer->set_sharedMaterials(materials);
    meshRenderer->set_sortingLayerID(sortingLayerId);
    meshRenderer->set_sortingOrder(sortingOrder);
    // The clone of a fade cut short by this reuse goes with it.
    DazazEngine::Mesh* interrupted = meshFilter->get_sharedMesh();
    if (DazazEngine::Object::ObjectToBool(interrupted))
        DazazEngine::Object::Destroy(interrupted, 0.0f);
    // A clone is needed because FadeStep writes colours into the mesh, and the skeleton's own mesh
    // must keep its colours.
    auto* clone = ro2ded::Cast<DazazEngine::Mesh>(DazazEngine::Object::ObjectInstantiate(mesh));
    meshFilter->set_sharedMesh(clone);
    colors = clone->MeshGetColors32();
    // The channels are added as ints, so the sum cannot wrap. A sum of 0 keeps the mesh's own
    // vertex colours, while black with alpha 255 sums to 255 and paints each vertex. The mesh
    // receives the painted array with the first FadeStep.
    if (color.r + color.g + color.b + color.a != 0)
        for (Color32& c : *colors)
            c = color;
    fadeSpeed = speed;
    // Started last, once the clone, colors and fadeSpeed that the steps use are in place.
    MonoBehaviourStartCoroutine(additive ? FadeAdditive() : Fade());
}

// The routine works on renderer in each step, so both fields are set before it is handed out.
System::Collections::IEnumerator* AfterimageRenderer::NewFade(bool additive)
{
    auto* routine = ro2ded::New<FadeRoutine>();
    routine->renderer = this;
    routine->additive = additive;
    return reinterpret_cast<System::Collections::IEnumerator*>(routine);
}

System::Collections::IEnumerator* AfterimageRenderer::Fade()
{
    return NewFade(false);
}

System::Collections::IEnumerator* AfterimageRenderer::FadeAdditive()
{
    return NewFade(true);
}

// Moves each vertex colour by the share t toward its target, then uploads the array. A frame of
// 0.0625 seconds at fadeSpeed 8 gives t = 0.5, which takes an additive red of 200 to 100. The
// result is judged on the colours before the move, so the step that reaches zero still returns
// false and the next one returns true. With no vertices the fade is done at once.
bool AfterimageRenderer::FadeStep(bool additive)
{
    bool done = true;
    const float t = DazazEngine::Time::get_deltaTime() * fadeSpeed;
    for (Color32& c : *ro2ded::NullCheck(colors))
    {
        // The plain fade watches alpha alone, so the other channels may still be above zero when
        // it ends.
        Color32 target = fadeTarget;
        if (additive)
        {
            // Toward black, alpha kept.
            if (c.r != 0 || c.g != 0 || c.b != 0)
                done = false;
            target = Color32{0, 0, 0, c.a};
        }
        else if (c.a != 0)
            done = false;
        c = Color32::Lerp(c, target, t);
    }
    ro2ded::NullCheck(meshFilter->get_sharedMesh())->MeshSetColors32(colors);
    return done;
}

// Destroys the clone but only deactivates the object, which keeps the slot ready for the next
// Initialize.
void AfterimageRenderer::EndFade()
{
    DazazEngine::Mesh* clone = meshFilter->get_sharedMesh();
    if (DazazEngine::Object::ObjectToBool(clone))
        DazazEngine::Object::Destroy(clone, 0.0f);
    get_gameObject()->SetActive(false);
}

// Unlike EndFade this removes the slot itself. The clone is an object of its own that does not go
// with the game object, so it is destroyed separately, provided the filter still exists to reach
// it.
void AfterimageRenderer::Cleanup()
{
    if (DazazEngine::Object::ObjectToBool(meshFilter))
    {
        DazazEngine::Mesh* clone = meshFilter->get_sharedMesh();
        if (DazazEngine::Object::ObjectToBool(clone))
            DazazEngine::Object::Destroy(clone, 0.0f);
    }
    DazazEngine::Object::Destroy(get_gameObject(), 0.0f);
}

void AfterimageRenderer::DefineClass(ro2ded::ClassBuilder<AfterimageRenderer>& c)
{
    typedef AfterimageRenderer R;
    c.Name(kSkeletalAssembly, kSkeletalNamespace, "AfterimageRenderer")
        .Parent<DazazEngine::MonoBehaviour>()
        .Field("fadeSpeed", &R::fadeSpeed, ro2ded::kFieldPublic)
        .Field("colors", &R::colors, ro2ded::kFieldPrivate)
        .Field("fadeTarget", &R::fadeTarget, ro2ded::kFieldPrivate)
        .Field("meshFilter", &R::meshFilter, ro2ded::kFieldPrivate)
        .Field("meshRenderer", &R::meshRenderer, ro2ded::kFieldPrivate)
        .Constructor<>()
        .Method("Awake", &R::Awake)
        .Method("Initialize", &R::Initialize)
        .Method("Fade", &R::Fade)
        .Method("FadeAdditive", &R::FadeAdditive)
        .Method("Cleanup", &R::Cleanup);
}

// Made at construction, so OnDestroy can walk the table even if Start never ran.
SkeletonAfterimage::SkeletonAfterimage() : materialTable(ro2ded::New<SkeletonRenderer::MaterialTable>()) {}

TrackEntryEventListener* SkeletonAfterimage::Listener()
{
    // Delegates of one target and method are equal, so a fresh one removes
    // the one added at Start.
    return TrackEntryEventListener::Create(this, &SkeletonAfterimage::OnSkeletonEvent);
}

// Null when the renderer is absent or destroyed, or is no IAnimationStateOwner. Start and
// OnDestroy then skip the listener.
SkeletonAnimationState* SkeletonAfterimage::OwnersState()
{
    if (!DazazEngine::Object::ObjectToBool(skeletonRenderer))
        return nullptr;
    auto* owner = ro2ded::As<IAnimationStateOwner>(skeletonRenderer);
    return owner == nullptr ? nullptr : IAnimationStateOwner::get_AnimationStateSlot(owner);
}

void SkeletonAfterimage::Start()
{
    // A shader set beforehand is kept; the lookup by name only fills an empty field.
    if (!DazazEngine::Object::ObjectToBool(shader))
        shader = DazazEngine::Shader::Find(System::String::New(kShaderName));
    skeletonRenderer = GetComponent<SkeletonRenderer>();
    meshFilter = GetComponent<DazazEngine::MeshFilter>();
    meshRenderer = GetComponent<DazazEngine::MeshRenderer>();
    // The first copy comes one interval after the start, not in the first frame.
    nextSpawnTime = DazazEngine::Time::get_time() + spawnInterval;
    // Update spawns into a slot, so there is always one.
    const int32_t count = maximumCount < 1 ? 1 : maximumCount;
    pool = System::ArrayOf<AfterimageRenderer*>::New(count);
    System::String* name = System::String::Concat(get_gameObject()->get_name(), System::String::New(kPoolSuffix));
    for (int32_t i = 0; i < count; ++i)
    {
        auto* go = ro2ded::New<DazazEngine::GameObject>(name);
        pool->At(i) = go->AddComponent<AfterimageRenderer>();
        go->SetActive(false);
        go->set_hideFlags(1);
    }
    if (SkeletonAnimationState* state = OwnersState())
        state->add_EventFired(Listener());
}

// Makes one copy per source material on first use and shares it among later afterimages. The
// shader and textureFade are read only at that moment, so changing them afterwards does not reach
// copies already in the table.
DazazEngine::Material* SkeletonAfterimage::CopyMaterial(DazazEngine::Material* source)
{
    DazazEngine::Material* copy = nullptr;
    if (materialTable->TryGetValue(source, copy))
        return copy;
    copy = ro2ded::New<DazazEngine::Material>(source);
    copy->set_shader(shader);
    copy->MaterialSetMainColor(DazazEngine::Color{1.0f, 1.0f, 1.0f, 1.0f});
    System::String* fade = System::String::New(kTextureFadeProperty);
    if (copy->MaterialHasProperty(fade))
        copy->MaterialSetFloat(fade, textureFade);
    materialTable->Add(source, copy);
    return copy;
}

void SkeletonAfterimage::Update()
{
    // Switching emitting off only stops new copies; those already spawned finish their fade.
    if (!emitting || DazazEngine::Time::get_time() < nextSpawnTime)
        return;
    System::ArrayOf<DazazEngine::Material*>* materials = ro2ded::NullCheck(meshRenderer)->get_sharedMaterials();
    for (DazazEngine::Material*& material : *materials)
        material = CopyMaterial(material);
    // The pool is used as a ring: three slots are taken as 0, 1, 2, 0. A slot still fading when
    // its turn comes round is cut short by Initialize.
    AfterimageRenderer* slot = ro2ded::NullCheck(pool->At(poolIndex));
    DazazEngine::Transform* placed = slot->get_transform();
    // Parented for a moment so that the local values set below are relative to the skeleton: no
    // rotation, unit scale and only the depth offset.
    placed->SetParent(get_transform(), false);
    // With the skeleton at sorting order 5 and an offset of 0 the copy gets 4, one below it.
    slot->Initialize(ro2ded::NullCheck(meshFilter)->get_sharedMesh(), materials, color, additive, fadeSpeed,
                     meshRenderer->get_sortingLayerID(),
                     meshRenderer->get_sortingOrder() + static_cast<int32_t>(sortingOrderOffset) - 1);
    placed->TransformSetLocalPosition(DazazEngine::Vector3{0.0f, 0.0f, zOffset});
    placed->TransformSetLocalRotation(DazazEngine::Quaternion::identity());
    placed->TransformSetLocalScale(DazazEngine::Vector3{1.0f, 1.0f, 1.0f});
    // The copy stays where it was spawned while the skeleton moves on.
    placed->SetParent(nullptr, true);
    if (++poolIndex >= pool->get_Length())
        poolIndex = 0;
    nextSpawnTime = DazazEngine::Time::get_time() + spawnInterval;
}

// The pool is still null if Start never ran, and a slot may have been destroyed earlier, hence the
// two tests.
void SkeletonAfterimage::OnDestroy()
{
    if (pool != nullptr)
        for (AfterimageRenderer* slot : *pool)
            if (DazazEngine::Object::ObjectToBool(slot))
                slot->Cleanup();
    // The material copies go after the slots that draw with them.
    for (auto entry : *materialTable)
        DazazEngine::Object::Destroy(entry.value, 0.0f);
    if (SkeletonAnimationState* state = OwnersState())
        state->remove_EventFired(Listener());
}

// Acts on one event name only. The int switches emission, a float above 0 replaces the interval
// and a text sets the colour; a float of 0 or a missing text keeps the present value. A new
// interval counts from the next spawn, since nextSpawnTime is not recomputed here.
void SkeletonAfterimage::OnSkeletonEvent(TrackEntry*, SkeletonEvent* e)
{
    ro2ded::NullCheck(e);
    if (!System::String::Equals(ro2ded::NullCheck(e->data)->name, System::String::New(texts::kAfterimageEvent)))
        return;
    emitting = e->intValue > 0;
    if (e->floatValue > 0.0f)
        spawnInterval = e->floatValue;
    if (e->stringValue == nullptr || e->stringValue->get_Length() == 0)
        return;
    // The colour text comes from the skeleton file: one that does not read
    // keeps the colour with a warning rather than raising inside the state's
    // listeners.
    try
    {
        color = HexToColor32(e->stringValue);
    }
    catch (const ro2ded::ManagedException&)
    {
        GameLog::LogWarningWithContext(System::String::Concat(System::String::New(kBadColour), e->stringValue), this);
    }
}

// Reads digit pairs as red, green and blue, plus alpha when there are eight digits. FF8040 gives
// 255, 128, 64 with alpha 255, and FF804080 gives the same colour with alpha 128. A text under 6
// characters returns opaque magenta without raising, while a wrong digit raises from HexByte.
Color32 SkeletonAfterimage::HexToColor32(System::String* text)
{
    if (ro2ded::NullCheck(text)->get_Length() < 6)
        return Color32{255, 0, 255, 255};
    System::String* hex = text->Replace(System::String::New(kColourMarker), System::String::New(""));
    Color32 result{HexByte(hex, 0), HexByte(hex, 2), HexByte(hex, 4), 255};
    if (hex->get_Length() == 8)
        result.a = HexByte(hex, 6);
    return result;
}

// Marks the settings as public fields and the working state, such as the pool, the spawn time and
// the fetched components, as private ones.
void SkeletonAfterimage::DefineClass(ro2ded::ClassBuilder<SkeletonAfterimage>& c)
{
    typedef SkeletonAfterimage A;
    c.Name(kSkeletalAssembly, kSkeletalNamespace, "SkeletonAfterimage")
        .Parent<DazazEngine::MonoBehaviour>()
        .Attribute<DazazEngine::ComponentRequirementAttribute>(&NewRendererRequirement)
        .Field("emitting", &A::emitting, ro2ded::kFieldPublic)
        .Field("spawnInterval", &A::spawnInterval, ro2ded::kFieldPublic)
        .Field("color", &A::color, ro2ded::kFieldPublic)
        .Field("additive", &A::additive, ro2ded::kFieldPublic)
        .Field("maximumCount", &A::maximumCount, ro2ded::kFieldPublic)
        .Field("fadeSpeed", &A::fadeSpeed, ro2ded::kFieldPublic)
        .Field("shader", &A::shader, ro2ded::kFieldPublic)
        .Field("textureFade", &A::textureFade, ro2ded::kFieldPublic)
        .Field("sortingOrderOffset", &A::sortingOrderOffset, ro2ded::kFieldPublic)
        .Field("zOffset", &A::zOffset, ro2ded::kFieldPublic)
        .Field("nextSpawnTime", &A::nextSpawnTime, ro2ded::kFieldPrivate)
        .Field("pool", &A::pool, ro2ded::kFieldPrivate)
        .Field("poolIndex", &A::poolIndex, ro2ded::kFieldPrivate)
        .Field("skeletonRenderer", &A::skeletonRenderer, ro2ded::kFieldPrivate)
        .Field("meshRenderer", &A::meshRenderer, ro2ded::kFieldPrivate)
        .Field("meshFilter", &A::meshFilter, ro2ded::kFieldPrivate)
        .Field("materialTable", &A::materialTable, ro2ded::kFieldPrivate)
        .Constructor<>()
        .Method("Start", &A::Start)
        .Method("Update", &A::Update)
        .Method("OnDestroy", &A::OnDestroy)
        .Method("OnSkeletonEvent", &A::OnSkeletonEvent)
        .Method("SetEmittingFromValue", &A::SetEmittingFromValue)
        .Method("HexToColor32", &A::HexToColor32);
}
} // namespace SkeletalAnimation
