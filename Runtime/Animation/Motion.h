#pragma once

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/core/containers/UserList.h"
#include "Runtime/math/Vector3f.h"

class MessageIdentifier;

// Everything an animation state can play. Users (animators, controllers,
// masks' dependants) link into m_ObjectUsers and are told of every change.
class Motion : public NamedObject
{
    REGISTER_CLASS(Motion, NamedObject);

public:
    Motion(MemoryLabel label, ObjectCreationMode mode);
    ~Motion() override;

    void CleanupBeforeDestroy() override;

    virtual float GetLength() = 0;
    virtual float GetAverageAngularSpeed() = 0;
    virtual Vector3f GetAverageSpeed() = 0;
    virtual float GetApparentSpeed() = 0;
    virtual bool IsHumanMotion() = 0;
    virtual bool IsLooping() = 0;
    virtual bool IsLegacy() = 0;
    virtual void AddObjectUser(UserList& user);

    void NotifyObjectUsers(const MessageIdentifier& message);
    UserList& GetObjectUsers() { return m_ObjectUsers; }

protected:
    UserList m_ObjectUsers;
};
