#pragma once

#include <map>

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/core/containers/UserList.h"
#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/object/InstanceID.h"
#include "Runtime/core/strings/CoreString.h"

class MessageIdentifier;
struct AnimationSetBindings;
struct AnimationClipOverride;
struct StateMachineBehaviourVectorDescription;
namespace ossira
{
struct ControllerConstant;
}

// Instance ids of clips, as controllers list them.
typedef dynamic_array<InstanceID> AnimationClipVector;
typedef dynamic_array<AnimationClipOverride> AnimationClipOverrideVector;
// A 32-bit name id to the name it was made from.
typedef std::map<UInt32, core::string> NameIDTable;

// The base of animator controllers and override controllers. m_ObjectUsers
// holds what uses the controller; through m_ClipDependencies the controller
// is itself a user of every clip it plays, so clip changes reach it.
class RuntimeAnimatorController : public NamedObject
{
    REGISTER_CLASS(RuntimeAnimatorController, NamedObject);
    DECLARE_OBJECT_SERIALIZE()

public:
    RuntimeAnimatorController(MemoryLabel label, ObjectCreationMode mode);
    ~RuntimeAnimatorController() override;

    void CleanupBeforeDestroy() override;

    // build: the caller builds data over the constant (an override
    // controller its binding set) and passes the flag on to the controller
    // it wraps. A loaded controller's constant is there either way.
    virtual ossira::ControllerConstant* GetControllerConstant(bool build = false) = 0;
    virtual AnimationSetBindings* GetAnimationSetBindings() = 0;
    virtual AnimationClipVector GetAnimationClipList() = 0;
    // Empty when the id has no name.
    virtual core::string StringFromID(UInt32 id) const = 0;
    virtual dynamic_array<InstanceID> GetStateMachineBehaviours() = 0;
    virtual const StateMachineBehaviourVectorDescription* GetStateMachineBehaviourVectorDescription() = 0;
    virtual bool GetMultiThreadedStateMachine() const = 0;
    // Only override controllers have override clips.
    virtual AnimationClipOverrideVector* GetOverrideClips() { return nullptr; }
    // Relinks m_ClipDependencies to exactly the clips in use.
    virtual void CollectAnimationClips();
    virtual AnimationClipVector GetAnimationClips() = 0;

    void NotifyObjectUsers(const MessageIdentifier& message);
    UserList& GetObjectUsers() { return m_ObjectUsers; }
    UserList& GetClipDependencies() { return m_ClipDependencies; }

protected:
    UserList m_ObjectUsers;
    UserList m_ClipDependencies;
};

// Adds name under its CRC-32 unless that id is present (the first text
// stays); returns the id.
UInt32 AddToStringTable(NameIDTable& table, const char* name);
