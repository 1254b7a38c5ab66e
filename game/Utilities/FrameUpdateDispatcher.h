#pragma once

#include "managed/engine/Component.h"
#include "platform/ro2ded/System/Object.h"

struct FrameUpdateNode;
struct FrameUpdateDispatcher;

// An object called once a frame by the dispatcher; it keeps the list node the
// dispatcher gave it so that removal takes constant time.
struct FrameUpdateListener : System::Object
{
    static inline ro2ded::VirtualSlot<void()> OnFrameUpdateSlot;
    static inline ro2ded::VirtualSlot<FrameUpdateNode*()> GetListNodeSlot;
    static inline ro2ded::VirtualSlot<void(FrameUpdateNode*)> SetListNodeSlot;
    void OnFrameUpdate() { OnFrameUpdateSlot(this); }
    FrameUpdateNode* GetListNode() { return GetListNodeSlot(this); }
    void SetListNode(FrameUpdateNode* node) { SetListNodeSlot(this, node); }

    static void DefineClass(ro2ded::ClassBuilder<FrameUpdateListener>& c);
};

// A node of the dispatcher's doubly linked lists.
struct FrameUpdateNode : System::Object
{
    FrameUpdateListener* value = nullptr;
    FrameUpdateNode* previous = nullptr;
    FrameUpdateNode* next = nullptr;
    // Whether the node is in the active list (else it is free).
    bool active = false;
    // The dispatcher whose active list holds the node: a listener left over
    // from a destroyed dispatcher must not unlink nodes of the new one.
    FrameUpdateDispatcher* owner = nullptr;

    static void DefineClass(ro2ded::ClassBuilder<FrameUpdateNode>& c);
};

// Calls every registered listener once a frame from one component; nodes
// are recycled so that registering after an unregister allocates nothing.
struct FrameUpdateDispatcher : DazazEngine::MonoBehaviour
{
    static constexpr const char* kObjectName = "FrameUpdateDispatcher";
    static inline FrameUpdateDispatcher* instance = nullptr;

    FrameUpdateNode* activeFirst = nullptr;
    FrameUpdateNode* activeLast = nullptr;
    FrameUpdateNode* freeFirst = nullptr;
    FrameUpdateNode* cursor = nullptr;

    static void Register(FrameUpdateListener* listener);
    static void Unregister(FrameUpdateListener* listener);

    void Add(FrameUpdateListener* listener);
    void Remove(FrameUpdateListener* listener);
    void Update();

    static void DefineClass(ro2ded::ClassBuilder<FrameUpdateDispatcher>& c);
};
