/*
 * Keeps the list of a motion's users, passes messages on to them and drops the list when the
 * motion is cleaned up.
 */
#include "Runtime/Animation/Motion.h"

#include "Runtime/core/object/MessageData.h"

IMPLEMENT_REGISTER_CLASS(Motion, 207, kClassAbstract);

Motion::Motion(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode), m_ObjectUsers(this) {}

Motion::~Motion() = default;

void Motion::CleanupBeforeDestroy()
{
    // Emptied before the base class cleans up.
    m_ObjectUsers.Clear();
    NamedObject::CleanupBeforeDestroy();
}

void Motion::AddObjectUser(UserList& user)
{
    m_ObjectUsers.AddUser(user);
}

void Motion::NotifyObjectUsers(const MessageIdentifier& message)
{
    MessageData data;
    m_ObjectUsers.SendMessage(message, data);
}
