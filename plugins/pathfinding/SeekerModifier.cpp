#include "plugins/pathfinding/SeekerModifier.h"

#include "managed/engine/Object.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/Objects.h"
#include "plugins/pathfinding/Path.h"
#include "plugins/pathfinding/PathfindingAssembly.h"

namespace Pathfinding
{
void Seeker::RegisterModifier(SeekerModifier* modifier)
{
    if (modifiers == nullptr)
        modifiers = ro2ded::New<System::Collections::Generic::List<SeekerModifier*>>();
    modifiers->Add(modifier);
}

void Seeker::DeregisterModifier(SeekerModifier* modifier)
{
    if (modifiers == nullptr)
        return;
    for (int32_t i = 0; i < modifiers->get_Count(); ++i)
    {
        if (modifiers->At(i) == modifier)
        {
            modifiers->RemoveAt(i);
            return;
        }
    }
}

void Seeker::DefineClass(ro2ded::ClassBuilder<Seeker>& c)
{
    c.Name(kPathfindingAssembly, "", "Seeker")
        .Parent<DazazEngine::MonoBehaviour>()
        .Field("modifiers", &Seeker::modifiers, ro2ded::kFieldPrivate)
        .Constructor<>()
        .Method("RegisterModifier", &Seeker::RegisterModifier)
        .Method("DeregisterModifier", &Seeker::DeregisterModifier);
}

void SeekerModifier::AttachToSeeker(Seeker* target)
{
    seeker = target;
    if (DazazEngine::Object::ObjectNotEqual(target, nullptr))
        target->RegisterModifier(this);
}

void SeekerModifier::DetachFromSeeker(Seeker* target)
{
    if (DazazEngine::Object::ObjectNotEqual(target, nullptr))
        target->DeregisterModifier(this);
}

void SeekerModifier::DefineClass(ro2ded::ClassBuilder<SeekerModifier>& c)
{
    c.Name(kPathfindingAssembly, kPathfindingNamespace, "SeekerModifier")
        .Abstract()
        .Field("seeker", &SeekerModifier::seeker)
        .Method("AttachToSeeker", &SeekerModifier::AttachToSeeker)
        .Method("DetachFromSeeker", &SeekerModifier::DetachFromSeeker)
        .Virtual("PreparePath", PreparePathSlot, &SeekerModifier::PreparePathImpl);
}
} // namespace Pathfinding
