/*
 * Keeps the registered listeners in a doubly linked list and calls them in order of registration
 * on each Update. Register makes the shared dispatcher when there is none, and Unregister unlinks
 * through the node the listener holds. Unlinked nodes go to a free list, which Add draws on before
 * it allocates. Update and Remove share the cursor, which is what lets listeners be removed during
 * the walk.
 */
#include "game/Utilities/FrameUpdateDispatcher.h"

#include "gamebase/GameLog/GameLog.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/String.h"

void FrameUpdateDispatcher::Register(FrameUpdateListener* listener)
{
    if (!DazazEngine::Object::ObjectToBool(instance))
    {
        auto* go = ro2ded::New<DazazEngine::GameObject>(System::String::New(kObjectName));
        // The dispatcher has to outlive scene changes, because its registrations are lost with it.
        DazazEngine::Object::DontDestroyOnLoad(go);
        instance = go->AddComponent<FrameUpdateDispatcher>();
    }
    instance->Add(listener);
}

void FrameUpdateDispatcher::Unregister(FrameUpdateListener* listener)
{
    if (DazazEngine::Object::ObjectToBool(instance))
        instance->Remove(listener);
}

void FrameUpdateDispatcher::Add(FrameUpdateListener* listener)
{
    // Checked before a node is taken, so a null listener leaves both lists untouched. The listener
    // must not be registered already: it remembers one node, and the earlier one would stay
    // linked.
    ro2ded::NullCheck(listener);
    FrameUpdateNode* node = freeFirst;
    if (node != nullptr)
    {
        freeFirst = node->next;
        node->next = nullptr;
    }
    else
        node = ro2ded::New<FrameUpdateNode>();
    node->value = listener;
    node->active = true;
    node->owner = this;
    node->previous = activeLast;
    node->next = nullptr;
    if (activeLast != nullptr)
        activeLast->next = node;
    else
        activeFirst = node;
    activeLast = node;
    listener->SetListNode(node);
}

void FrameUpdateDispatcher::Remove(FrameUpdateListener* listener)
{
    FrameUpdateNode* node = ro2ded::NullCheck(listener)->GetListNode();
    // Makes a second removal, or one without a registration, do nothing.
    if (node == nullptr || !node->active || node->owner != this)
        return;
    // The cursor is the node Update visits next. With A, B and C listed, if A removes B the cursor
    // moves from B to C; otherwise the walk would go on into the free list.
    if (cursor == node)
        cursor = node->next;
    if (node->previous != nullptr)
        node->previous->next = node->next;
    else
        activeFirst = node->next;
    if (node->next != nullptr)
        node->next->previous = node->previous;
    else
        activeLast = node->previous;
    // The free list is linked through next alone, and a free node drops its listener so as not to
    // keep it referenced.
    node->value = nullptr;
    node->active = false;
    node->owner = nullptr;
    node->previous = nullptr;
    node->next = freeFirst;
    freeFirst = node;
    listener->SetListNode(nullptr);
}

void FrameUpdateDispatcher::Update()
{
    FrameUpdateNode* node = activeFirst;
    cursor = node;
    while (node != nullptr)
    {
        // Read before the call, because a listener that removes itself has its node's next
        // redirected to the free list. A listener added while the cursor is null is first called
        // on the next frame.
        cursor = node->next;
        try
        {
            node->value->OnFrameUpdate();
        }
        catch (const ro2ded::ManagedException& e)
        {
            // A managed exception from one listener is logged, and the walk goes on to the rest.
            GameLog::LogException(e.GetException());
        }
        node = cursor;
    }
}

void FrameUpdateListener::DefineClass(ro2ded::ClassBuilder<FrameUpdateListener>& c)
{
    c.Name("Assembly-CSharp.dll", "", "FrameUpdateListener")
        .Interface()
        .AbstractMethod("OnFrameUpdate", OnFrameUpdateSlot)
        .AbstractMethod("GetListNode", GetListNodeSlot)
        .AbstractMethod("SetListNode", SetListNodeSlot);
}

void FrameUpdateNode::DefineClass(ro2ded::ClassBuilder<FrameUpdateNode>& c)
{
    c.Name("Assembly-CSharp.dll", "", "FrameUpdateNode")
        .Field("value", &FrameUpdateNode::value)
        .Field("previous", &FrameUpdateNode::previous, ro2ded::kFieldPrivate)
        .Field("next", &FrameUpdateNode::next, ro2ded::kFieldPrivate);
}

void FrameUpdateDispatcher::DefineClass(ro2ded::ClassBuilder<FrameUpdateDispatcher>& c)
{
    c.Name("Assembly-CSharp.dll", "", "FrameUpdateDispatcher")
        .Parent<DazazEngine::MonoBehaviour>()
        .StaticField("instance", &FrameUpdateDispatcher::instance, ro2ded::kFieldPrivate)
        .Method("Register", &FrameUpdateDispatcher::Register)
        .Method("Unregister", &FrameUpdateDispatcher::Unregister)
        .Method("Update", &FrameUpdateDispatcher::Update);
}
