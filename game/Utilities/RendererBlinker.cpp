/*
 * Makes a group of renderers flash through an engine coroutine and, separately, picks rendering
 * settings by graphics quality level. Start collects the renderers and hands a sequence object to
 * the engine; each step after the first wait calls back into the owner to toggle them. The owner's
 * renderer array is the shared state, and clearing it is how a stop reaches the sequence. The
 * quality functions keep no state and ask the game configuration on every call.
 */
#include "game/Utilities/RendererBlinker.h"

#include <limits>

#include "game/Core/EnumeratorClass.h"
#include "game/Platform/GameConfig.h"
#include "managed/engine/Object.h"
#include "managed/engine/Renderer.h"
#include "managed/engine/Shader.h"
#include "managed/engine/YieldInstructions.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/Collections/IEnumerator.h"
#include "platform/ro2ded/System/IDisposable.h"

void RendererBlinker::Start()
{
    renderers = GetComponentsInChildren<DazazEngine::Renderer>();
    if (renderers == nullptr)
        return;
    auto* sequence = ro2ded::New<BlinkSequenceIterator>();
    sequence->owner = this;
    // The C++ type has no IEnumerator base, so the pointer is reinterpreted instead of converted.
    MonoBehaviourStartCoroutine(reinterpret_cast<System::Collections::IEnumerator*>(sequence));
}

void RendererBlinker::StopBlinking()
{
    // A stop may come in the off phase, so each renderer is forced on, even one that was disabled
    // when Start found it.
    if (renderers != nullptr)
        for (DazazEngine::Renderer* renderer : *renderers)
            if (DazazEngine::Object::ObjectToBool(renderer))
                renderer->set_enabled(true);
    renderers = nullptr;
}

void RendererBlinker::ToggleRenderers()
{
    System::ArrayOf<DazazEngine::Renderer*>* list = renderers;
    if (list == nullptr)
        return;
    const int32_t count = list->get_Length();
    for (int32_t i = 0; i < count; ++i)
    {
        DazazEngine::Renderer* renderer = list->At(i);
        // Each flag is inverted on its own, so a renderer that started disabled shows while the
        // others are hidden.
        if (DazazEngine::Object::ObjectToBool(renderer))
            renderer->set_enabled(!renderer->get_enabled());
    }
}

// With InitialDelay 2 and Interval 0.5 the toggles come after about 2, 2.5 and 3 seconds, and so
// on. Returning false ends the coroutine.
bool BlinkSequenceIterator::MoveNextImpl()
{
    int32_t next = -1;
    bool more = false;
    switch (state)
    {
    case 0:
        current = ro2ded::New<DazazEngine::WaitForSeconds>(owner->InitialDelay);
        next = 1;
        more = true;
        break;
    case 1:
        // A stop during the initial delay leaves next at -1 and ends the coroutine here; after a
        // later stop ToggleRenderers just returns early.
        if (owner->renderers == nullptr)
            break;
        [[fallthrough]];
    case 2:
        owner->ToggleRenderers();
        current = ro2ded::New<DazazEngine::WaitForSeconds>(owner->Interval);
        next = 2;
        more = true;
        break;
    default:
        break;
    }
    // A Dispose that arrives during the toggle has already set state to -1, which must not be
    // overwritten with 2.
    if (!disposed)
        state = next;
    return more;
}

void BlinkSequenceIterator::ResetImpl()
{
    ro2ded::RaiseNotSupportedException();
}

void BlinkSequenceIterator::DisposeImpl()
{
    disposed = true;
    state = -1;
}

int32_t QualityOverride::Level()
{
    return GameConfig::get_graphicsMode();
}

bool QualityOverride::AllowsReduction()
{
    return Level() != kFixedLevel;
}

void QualityOverride::ApplyShaderLod(int32_t lod)
{
    // At level 4 a lod of 200 becomes 2147483647, which caps nothing; at level 2 it stays 200. The
    // engine keeps the value, so a level change needs another call.
    DazazEngine::Shader::set_globalMaximumLOD(Level() == kFixedLevel ? std::numeric_limits<int32_t>::max() : lod);
}

float QualityOverride::PickFloatOrMax(float x)
{
    return Level() == kFixedLevel ? std::numeric_limits<float>::max() : x;
}

bool QualityOverride::PickFlag(bool b)
{
    return Level() == kFixedLevel ? false : b;
}

float QualityOverride::PickFloatOrOne(float x)
{
    return Level() == kFixedLevel ? 1.0f : x;
}

int32_t QualityOverride::PickIntOrZero(int32_t n)
{
    return Level() == kFixedLevel ? 0 : n;
}

void RendererBlinker::DefineClass(ro2ded::ClassBuilder<RendererBlinker>& c)
{
    c.Name("Assembly-CSharp.dll", "", "RendererBlinker")
        .Parent<DazazEngine::MonoBehaviour>()
        .Constructor<>()
        .Field("renderers", &RendererBlinker::renderers, ro2ded::kFieldPrivate)
        .Field("InitialDelay", &RendererBlinker::InitialDelay)
        .Field("Interval", &RendererBlinker::Interval)
        .Method("Start", &RendererBlinker::Start)
        .Method("StopBlinking", &RendererBlinker::StopBlinking);
}

void BlinkSequenceIterator::DefineClass(ro2ded::ClassBuilder<BlinkSequenceIterator>& c)
{
    DefineEnumeratorClass(c, "BlinkSequenceIterator")
        .Implements<System::IDisposable>()
        .Override(System::IDisposable::DisposeSlot, &BlinkSequenceIterator::DisposeImpl);
}

void QualityOverride::DefineClass(ro2ded::ClassBuilder<QualityOverride>& c)
{
    c.Name("Assembly-CSharp.dll", "", "QualityOverride")
        .Method("Level", &QualityOverride::Level)
        .Method("AllowsReduction", &QualityOverride::AllowsReduction)
        .Method("ApplyShaderLod", &QualityOverride::ApplyShaderLod)
        .Method("PickFloatOrMax", &QualityOverride::PickFloatOrMax)
        .Method("PickFlag", &QualityOverride::PickFlag)
        .Method("PickFloatOrOne", &QualityOverride::PickFloatOrOne)
        .Method("PickIntOrZero", &QualityOverride::PickIntOrZero);
}
