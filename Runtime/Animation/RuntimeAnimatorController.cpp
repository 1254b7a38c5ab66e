/*
 * Keeps the links between a controller, the objects that use it and the clips it depends on, and
 * breaks them before destruction. NotifyObjectUsers sends a message to the users, and
 * CollectAnimationClips rebuilds the clip links from the subclass's clip list. A helper builds
 * tables from name hashes to names.
 */
#include "Runtime/Animation/RuntimeAnimatorController.h"

#include <cstring>

#include "Runtime/Animation/AnimationMessages.h"
#include "Runtime/Animation/Motion.h"
#include "Runtime/core/hash/CRC32.h"
#include "Runtime/core/object/MessageData.h"

IMPLEMENT_REGISTER_CLASS(RuntimeAnimatorController, 93, kClassAbstract);

RuntimeAnimatorController::RuntimeAnimatorController(MemoryLabel label, ObjectCreationMode mode)
    : NamedObject(label, mode), m_ObjectUsers(this), m_ClipDependencies(this)
{
}

RuntimeAnimatorController::~RuntimeAnimatorController() = default;

template <class TransferFunction> void RuntimeAnimatorController::Transfer(TransferFunction& transfer)
{
    // Neither user list is serialized; only the base class's data is.
    Super::Transfer(transfer);
}

IMPLEMENT_OBJECT_SERIALIZE(RuntimeAnimatorController)

void RuntimeAnimatorController::CleanupBeforeDestroy()
{
    // Users hear of the change while they are still linked.
    NotifyObjectUsers(kDidModifyAnimatorController);
    m_ClipDependencies.Clear();
    m_ObjectUsers.Clear();
    NamedObject::CleanupBeforeDestroy();
}

void RuntimeAnimatorController::CollectAnimationClips()
{
    AnimationClipVector clips = GetAnimationClips();
    // Emptied first, so a repeated call neither doubles links nor keeps clips that have left the
    // list.
    m_ClipDependencies.Clear();
    m_ClipDependencies.Reserve(clips.size());
    for (InstanceID id : clips)
    {
        Object* object = FindObjectFromInstanceID(id);
        // Ids that resolve to nothing, or to something other than a motion, are skipped.
        if (object != nullptr && object->Is<Motion>())
            static_cast<Motion*>(object)->AddObjectUser(m_ClipDependencies);
    }
}

void RuntimeAnimatorController::NotifyObjectUsers(const MessageIdentifier& message)
{
    MessageData data;
    m_ObjectUsers.SendMessage(message, data);
}

UInt32 AddToStringTable(NameIDTable& table, const char* name)
{
    const UInt32 id = CRC32End(CRC32Update(CRC32Begin(), name, std::strlen(name)));
    table.emplace(id, core::string(name, kMemString));
    return id;
}
