/*
 * Starts a movie through the engine's full-screen call and reports the end through a callback.
 * Play builds an object carrying the player, and the engine runs the enumerator from Start as a
 * coroutine. That routine requests the movie, lets two frame ends pass and hands over to Finish;
 * the wait is counted in frames, not in playing time.
 */
#include "game/Utilities/FullScreenMoviePlayer.h"

#include "game/Core/EnumeratorClass.h"
#include "gamebase/GameLog/GameLog.h"
#include "managed/engine/SystemInfo.h"
#include "managed/engine/YieldInstructions.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/String.h"

FullScreenMoviePlayer* FullScreenMoviePlayer::Play(System::String* path, System::Action<>* finished)
{
    auto* go = ro2ded::New<DazazEngine::GameObject>(System::String::New(kObjectName));
    auto* player = go->AddComponent<FullScreenMoviePlayer>();
    // The engine calls Start later and not from within AddComponent, so the path and callback are
    // in place before the routine reads them.
    player->moviePath = path;
    player->onFinished = finished;
    return player;
}

System::Collections::IEnumerator* FullScreenMoviePlayer::Start()
{
    auto* routine = ro2ded::New<FullScreenMovieRoutine>();
    routine->owner = this;
    return reinterpret_cast<System::Collections::IEnumerator*>(routine);
}

void FullScreenMoviePlayer::Finish()
{
    // Destruction takes effect later in the frame, so the callback can still be read and invoked
    // below.
    DazazEngine::Object::ObjectDestroy(get_gameObject());
    System::Action<>* finished = onFinished;
    // Cleared before the call, so a callback that leads back here can't run twice.
    onFinished = nullptr;
    if (finished != nullptr)
        finished->Invoke();
}

// States: 0 start, 1 after the first frame end, 2 after the second.
bool FullScreenMovieRoutine::MoveNextImpl()
{
    switch (state)
    {
    case 0:
    {
        GameLog::Log(System::String::Concat(System::String::New("Playing the movie "), owner->moviePath));
        DazazEngine::Color black{0.0f, 0.0f, 0.0f, 1.0f};
        DazazEngine::Handheld::INTERNAL_CALL_PlayFullScreenMovie(
            owner->moviePath, &black, FullScreenMoviePlayer::kControlMode, FullScreenMoviePlayer::kScalingMode);
        // Yielding this object suspends the routine until the current frame has been rendered.
        current = ro2ded::New<DazazEngine::WaitForEndOfFrame>();
        state = 1;
        return true;
    }
    case 1:
        // The second wait moves the end out of the frame in which the movie was requested.
        current = ro2ded::New<DazazEngine::WaitForEndOfFrame>();
        state = 2;
        return true;
    case 2:
        // Set before Finish, so that any further step takes the default branch, even after a
        // callback that threw.
        state = -1;
        current = nullptr;
        owner->Finish();
        return false;
    default:
        return false;
    }
}

void FullScreenMovieRoutine::ResetImpl()
{
    // The routine can't be rewound; playing again takes a new one.
    ro2ded::RaiseNotSupportedException();
}

void FullScreenMoviePlayer::DefineClass(ro2ded::ClassBuilder<FullScreenMoviePlayer>& c)
{
    c.Name("Assembly-CSharp.dll", "", "FullScreenMoviePlayer")
        .Parent<DazazEngine::MonoBehaviour>()
        .Field("moviePath", &FullScreenMoviePlayer::moviePath)
        .Field("onFinished", &FullScreenMoviePlayer::onFinished)
        .Method("Play", &FullScreenMoviePlayer::Play)
        .Method("Start", &FullScreenMoviePlayer::Start);
}

void FullScreenMovieRoutine::DefineClass(ro2ded::ClassBuilder<FullScreenMovieRoutine>& c)
{
    DefineEnumeratorClass(c, "FullScreenMovieRoutine");
}
