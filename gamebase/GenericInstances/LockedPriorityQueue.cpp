/*
 * Joins the message text and the item's text, then raises an InvalidOperationException that
 * carries the caught exception, if there is one.
 */
#include "gamebase/GenericInstances/LockedPriorityQueue.h"

namespace locked_priority_queue_detail
{
void RaiseWithItem(const char* text, const std::string& item, System::Exception* inner)
{
    System::String* message = System::String::New(std::string(text) + item);
    ro2ded::Raise(ro2ded::New<System::InvalidOperationException>(message, inner));
}
} // namespace locked_priority_queue_detail
