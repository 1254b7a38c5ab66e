#pragma once

#include <cstdint>

#include "gamebase/GenericInstances/GameCallbacks.h"
#include "gamebase/GenericInstances/InstancePool.h"
#include "gamebase/GenericInstances/ItemArrayList.h"
#include "gamebase/GenericInstances/LockedPriorityQueue.h"
#include "gamebase/GenericInstances/NodePriorityQueue.h"
#include "gamebase/GenericInstances/ReadOnlyDictionary.h"
#include "gamebase/GenericInstances/ScriptStubs.h"
#include "managed/engine/Material.h"

// The closed generic types of the game: each template closed once here, by
// an alias, and listed in the instance list below. Listing registers its
// class record with the game's assembly, so closing a definition by type
// names finds it and `is T` works; a combination not listed stays unknown.
// An instance whose type argument belongs to a later module is listed by
// the module that creates that class.
namespace GameGenericInstances
{
// Reference-type items share the System.Object instance (one shared body);
// strings get their own so that the text queue is named as such.
typedef LockedPriorityQueue<System::Object*> ObjectPriorityQueue;
typedef LockedPriorityQueue<System::String*> TextPriorityQueue;
typedef NodePriorityQueue<ObjectPriorityQueue::ItemNode> ObjectNodeHeap;
typedef NodePriorityQueue<TextPriorityQueue::ItemNode> TextNodeHeap;
typedef ReadOnlyDictionary<int32_t, System::Object*> IntKeyedView;
typedef ReadOnlyDictionary<System::Object*, System::Object*> ObjectKeyedView;
// The skeletal runtime's lists; its own element classes (and its value
// record) are listed by the module that defines them.
typedef ItemArrayList<bool> FlagList;
typedef ItemArrayList<int32_t> IntList;
typedef ItemArrayList<float> FloatList;
typedef ItemArrayList<System::Object*> ObjectList;
typedef ItemArrayList<DazazEngine::Material*> MaterialList;
// The callback types: every argument and result a reference.
typedef System::Object* Ref;
typedef GameCallbacks::Action<Ref> Action1;
typedef GameCallbacks::Action<Ref, Ref> Action2;
typedef GameCallbacks::Action<Ref, Ref, Ref> Action3;
typedef GameCallbacks::Action<Ref, Ref, Ref, Ref> Action4;
typedef GameCallbacks::Action<Ref, Ref, Ref, Ref, Ref> Action5;
typedef GameCallbacks::Action<Ref, Ref, Ref, Ref, Ref, Ref> Action6;
typedef GameCallbacks::Func<Ref> Func0;
typedef GameCallbacks::Func<Ref, Ref> Func1;
typedef GameCallbacks::Func<Ref, Ref, Ref> Func2;
typedef GameCallbacks::Func<Ref, Ref, Ref, Ref> Func3;
typedef GameCallbacks::Func<Ref, Ref, Ref, Ref, Ref> Func4;
typedef GameCallbacks::Func<Ref, Ref, Ref, Ref, Ref, Ref> Func5;
typedef GameCallbacks::Func<Ref, Ref, Ref, Ref, Ref, Ref, Ref> Func6;
// The script binding's placeholders.
typedef ScriptStub<Ref> ObjectScriptStub;
typedef ScriptObjectStub<Ref> ObjectScriptObjectStub;
typedef ScriptObjectStub<Ref, Ref> ObjectPairScriptObjectStub;
} // namespace GameGenericInstances

// X(alias): one line per closed type.
#define DAZAZ_GAME_GENERIC_INSTANCES(X)                                                                                \
    X(ObjectPriorityQueue)                                                                                             \
    X(TextPriorityQueue)                                                                                               \
    X(ObjectNodeHeap)                                                                                                  \
    X(TextNodeHeap)                                                                                                    \
    X(IntKeyedView)                                                                                                    \
    X(ObjectKeyedView)                                                                                                 \
    X(FlagList)                                                                                                        \
    X(IntList)                                                                                                         \
    X(FloatList)                                                                                                       \
    X(ObjectList)                                                                                                      \
    X(MaterialList)                                                                                                    \
    X(Action1)                                                                                                         \
    X(Action2)                                                                                                         \
    X(Action3)                                                                                                         \
    X(Action4)                                                                                                         \
    X(Action5)                                                                                                         \
    X(Action6)                                                                                                         \
    X(Func0)                                                                                                           \
    X(Func1)                                                                                                           \
    X(Func2)                                                                                                           \
    X(Func3)                                                                                                           \
    X(Func4)                                                                                                           \
    X(Func5)                                                                                                           \
    X(Func6)                                                                                                           \
    X(ObjectScriptStub)                                                                                                \
    X(ObjectScriptObjectStub)                                                                                          \
    X(ObjectPairScriptObjectStub)

namespace GameGenericInstances
{
// Lists every instance (and the node base) with the game's assembly, which
// calls it when it is opened; a record is built on first use.
void DefineClasses();
} // namespace GameGenericInstances
