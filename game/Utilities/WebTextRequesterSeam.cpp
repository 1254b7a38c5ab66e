/*
 * Hands a post to the function installed in the one shared table, or, with none installed, logs an
 * error and returns without invoking the callback.
 */
#include "game/Utilities/WebTextRequesterSeam.h"

#include "gamebase/GameLog/GameLog.h"
#include "platform/ro2ded/System/String.h"

void WebTextRequesterSeam::Post(int64_t value, System::ArrayOf<uint8_t>* body, int32_t length,
                                System::Action<System::String*>* onText)
{
    WebTextRequesterSeam& seam = Current();
    if (seam.PostBody == nullptr)
    {
        GameLog::LogError(System::String::New("No web text requester: the post is dropped"));
        return;
    }
    seam.PostBody(value, body, length, onText);
}
