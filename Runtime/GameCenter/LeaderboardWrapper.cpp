/*
 * Reports scores, loads leaderboard scores in two ways and shows Game Center's leaderboard screen.
 * LoadScores asks for a single entry and answers managed code straight from the GameKit handler,
 * while LoadLeaderboardScores first fills the managed object that owns the request and then queues
 * its callback. That request is a LeaderboardHolder shared by the owner's native field and the
 * GameKit handlers, so either side can let go first. Disposing, or starting another load, marks
 * the old holder as disposed, and a late result checks that mark under the holder's lock before it
 * touches the owner. The screen is handled apart, by one shared instance that deletes itself when
 * the screen closes.
 */
#include "Runtime/GameCenter/LeaderboardWrapper.h"

#include <climits>
#include <ctime>

#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/strings/FormatString.h"
#include "Runtime/scripting/ManagedInvocation.h"
#include "Runtime/scripting/ScriptingExceptions.h"
#include "Runtime/scripting/ScriptingMarshalling.h"
#include "managed/engine/SocialPlatforms.h"
#include "platform/ro2ded/Ro2DedObject.h"
#include "platform/ro2ded/System/Array.h"

namespace LeaderboardWrapperDetail
{
using DazazEngine::SocialPlatforms::GameCenter::GcScoreData;
typedef std::shared_ptr<LeaderboardHolder> HolderRef;

const size_t kNativeFieldOffset = ro2ded::kCachedPtrOffset;
// Guards the s_Shared pointer, which is set while a leaderboard screen's instance exists and
// cleared when it closes.
std::mutex s_SharedLock;
LeaderboardWrapper* s_Shared = nullptr;

// The managed object's native field holds a heap cell with one reference to
// the request.
HolderRef*& NativeCell(ScriptingObjectPtr owner)
{
    if (owner == nullptr)
        RaiseNullReferenceException(owner);
    // Returns the field itself by reference, so callers can store a new cell in it or set it to
    // null.
    return *reinterpret_cast<HolderRef**>(static_cast<char*>(owner) + kNativeFieldOffset);
}

// GameKit handlers may still hold the holder after the cell is gone, so it is marked and emptied
// rather than just dropped: a late result then leaves the owner alone. A second call finds a null
// cell and returns.
void ReleaseCell(HolderRef*& cell)
{
    if (cell == nullptr)
        return;
    {
        std::lock_guard<std::mutex> lock((*cell)->lock);
        (*cell)->disposed = true;
        (*cell)->owner.Release();
        (*cell)->leaderboard.reset();
    }
    // Deleted only after the guard's scope has closed: the mutex lies inside the holder, and this
    // may be the last reference to it.
    delete cell;
    cell = nullptr;
}

ScriptingStringPtr String(const std::string& text)
{
    return NewScriptingString(text.c_str());
}

// Converting a NaN or an out-of-range double to an integer is undefined, so both are caught first.
// The negated comparisons send NaN into the first branch: NaN gives INT32_MIN, 3000000000.0 gives
// INT32_MAX, and 12.9 gives 12.
int32_t ClampedSeconds(double seconds)
{
    if (!(seconds > -2147483648.0))
        return INT32_MIN;
    if (!(seconds < 2147483647.0))
        return INT32_MAX;
    return int32_t(seconds);
}

// The date the record carries: a value no clock holds (not a number) is not
// converted as it stands.
std::string DateText(double seconds)
{
    // A NaN date becomes INT32_MIN here and is logged as 1901-12-13 20:45:52 +0000.
    const time_t whole = time_t(ClampedSeconds(seconds));
    tm utc{};
    gmtime_r(&whole, &utc);
    char buffer[40];
    strftime(buffer, sizeof(buffer), "%Y-%m-%d %H:%M:%S +0000", &utc);
    return buffer;
}

void FillScore(GcScoreData& record, const GKScore& score)
{
    // Where GKScore has no leaderboardIdentifier, the board's name is taken from the older
    // category.
    record.leaderboardId =
        String(GKScore::instancesRespondToLeaderboardIdentifier() ? score.leaderboardIdentifier : score.category);
    // The score travels as two 32-bit halves, split as unsigned so that the sign bit is shifted
    // like any other. 4294967301 gives low 5 and high 1; -1 gives -1 in both. To join them again,
    // the low half must be read as unsigned.
    const uint64_t value = uint64_t(score.value);
    record.valueLow = int32_t(uint32_t(value & 0xFFFFFFFFu));
    record.valueHigh = int32_t(uint32_t(value >> 32));
    record.dateSeconds = ClampedSeconds(score.date);
    record.formattedValue = String(score.formattedValue);
    record.playerId = String(score.playerID);
    record.rank = score.rank;
}

// Calls an instance method of the owner now (only when the arguments match
// its parameters).
void CallOwner(ScriptingObjectPtr owner, const char* method, const ScriptingArguments& arguments)
{
    ManagedInvocation invocation;
    invocation.InitByName(owner, method);
    // A method the owner lacks is passed over without a message, unlike in CallGameCenterPlatform.
    if (invocation.method.IsNull())
        return;
    static_cast<ScriptingArguments&>(invocation) = arguments;
    ScriptingObjectPtr exception = nullptr;
    invocation.InvokeIfArgumentCountMatches(&exception);
}

// The queue takes its own strong handle on the resolved callback, so the callback survives when
// the GameKit handler and its copy of the handle are destroyed before delivery.
void QueueResult(const char* method, const GameCenterCallbackHandle& callback, bool success)
{
    ScriptingArguments arguments;
    arguments.AddBool(success);
    QueueGameCenterCallback(method, callback.Get(), arguments);
}

void SetBoardName(GKLeaderboard& board, const std::string& leaderboardID)
{
    if (board.respondsToIdentifier())
        board.identifier = leaderboardID;
    else
        board.category = leaderboardID;
}

// Mode 0: the simple load, handed back at once; mode 1: a GcLeaderboard's
// load, filling its owner and then queued.
void LoadScoresOf(const GKLeaderboardRef& board, const HolderRef& holder, int mode,
                  const GameCenterCallbackHandle& callback)
{
    // The handler holds the board because LoadScores keeps no other reference to it once it
    // returns. The holder is null in mode 0, so it may be used only under the mode 1 tests.
    board->loadScoresWithCompletionHandler(
        [board, holder, mode, callback](const std::vector<GKScoreRef>* scores, const NSErrorRef& error)
        {
            GameCenterThreadScope attached;
            // An error outweighs any scores that came with it: the count is then 0 and the array
            // below is empty, not null.
            const int count = error || scores == nullptr ? 0 : int(scores->size());
            auto* array = System::ArrayOf<GcScoreData>::New(count);
            if (error || scores == nullptr)
            {
                LogString(FormatString("Failed to load scores %s\n", error ? error->localizedDescription.c_str() : "")
                              .c_str());
                if (mode == 1)
                {
                    // Cleared before the result is queued, so the flag no longer reports a load in
                    // progress when the managed callback runs.
                    holder->inFlight.store(false);
                    {
                        std::lock_guard<std::mutex> lock(holder->lock);
                        // The strong handle is held only for the length of the load; keeping it
                        // would keep the managed object alive.
                        holder->owner.Release();
                    }
                    QueueResult("LeaderboardCallbackWrapper", callback, false);
                }
            }
            else
            {
                for (int i = 0; i < count; ++i)
                {
                    const GKScore& score = *(*scores)[size_t(i)];
                    LogString(FormatString("Nr %d: %s - %s - %s\n", i, score.playerID.c_str(),
                                           score.formattedValue.c_str(), DateText(score.date).c_str())
                                  .c_str());
                    FillScore(array->Data()[i], score);
                }
                if (mode == 1)
                {
                    ScriptingObjectPtr owner = nullptr;
                    {
                        // The mark and the handle are read under one lock, because ReleaseCell
                        // changes both together, possibly on another thread. The setters below run
                        // after unlocking: one that led back to DisposeLeaderboard would need this
                        // same mutex.
                        std::lock_guard<std::mutex> lock(holder->lock);
                        if (!holder->disposed)
                            owner = holder->owner.Resolve();
                    }
                    if (owner != nullptr)
                    {
                        ScriptingArguments setScores;
                        setScores.AddArray(reinterpret_cast<ScriptingArrayPtr>(array));
                        CallOwner(owner, "SetScores", setScores);
                        // When the board has no score for the local player, SetLocalScore is not
                        // called at all.
                        if (board->localPlayerScore)
                        {
                            GcScoreData local;
                            FillScore(local, *board->localPlayerScore);
                            ScriptingArguments setLocal;
                            setLocal.AddStruct(&local);
                            CallOwner(owner, "SetLocalScore", setLocal);
                        }
                        ScriptingArguments setMaxRange;
                        setMaxRange.AddInt(int32_t(board->maxRange));
                        CallOwner(owner, "SetMaxRange", setMaxRange);
                        ScriptingArguments setTitle;
                        setTitle.AddString(board->title.c_str());
                        CallOwner(owner, "SetTitle", setTitle);
                    }
                    // The owner is filled before the flag is cleared and the result queued, so the
                    // managed callback finds the new scores, range and title in place.
                    holder->inFlight.store(false);
                    {
                        std::lock_guard<std::mutex> lock(holder->lock);
                        holder->owner.Release();
                    }
                    QueueResult("LeaderboardCallbackWrapper", callback, true);
                }
            }
            // Reached after failure as well as success, so the simple load answers its callback
            // either way, with an empty array on failure.
            if (mode == 0)
            {
                ScriptingArguments arguments;
                arguments.AddObject(callback.Get());
                arguments.AddArray(reinterpret_cast<ScriptingArrayPtr>(array));
                CallGameCenterPlatform("ScoreLoaderCallbackWrapper", arguments);
            }
        });
}
} // namespace LeaderboardWrapperDetail

// Each path hands the callback a board: at once without identifiers or on older systems, and
// later, from GameKit's handler, when the players must be looked up. Null identifiers mean a board
// without a player list; an empty list is not treated as null.
void LeaderboardWrapper::performCreateLeaderboard(const std::vector<std::string>* userIDs,
                                                  std::function<void(const GKLeaderboardRef&)> callback)
{
    if (userIDs == nullptr)
    {
        callback(std::make_shared<GKLeaderboard>());
        return;
    }
    if (!GKPlayer::respondsToLoadPlayersForIdentifiers())
    {
        // Older systems make it from the identifiers directly.
        std::vector<GKPlayerRef> players;
        for (const std::string& id : *userIDs)
            players.push_back(std::make_shared<GKPlayer>(id, std::string()));
        callback(std::make_shared<GKLeaderboard>(players));
        return;
    }
    GKPlayer::loadPlayersForIdentifiers(*userIDs,
                                        [callback](const std::vector<GKPlayerRef>* players, const NSErrorRef& error)
                                        {
                                            if (error || players == nullptr)
                                            {
                                                LogString(
                                                    FormatString("Failed to init leaderboard with player ids %s\n",
                                                                 error ? error->localizedDescription.c_str() : "")
                                                        .c_str());
                                                // A failed lookup falls back to a board without a
                                                // player list, so the load still goes ahead and the
                                                // caller still gets an answer.
                                                callback(std::make_shared<GKLeaderboard>());
                                                return;
                                            }
                                            callback(std::make_shared<GKLeaderboard>(*players));
                                        });
}

void ReportScore(int64_t score, const std::string& leaderboardID, ScriptingObjectPtr callback)
{
    using namespace LeaderboardWrapperDetail;
    GameCenterCallbackHandle handle(callback);
    // May run on a GameKit thread after ReportScore has returned, so it carries its own copy of
    // the handle and attaches the thread before touching the callback.
    auto completion = [handle](const NSErrorRef& error)
    {
        GameCenterThreadScope attached;
        QueueResult("ScoreCallbackWrapper", handle, !error);
    };
    if (ScoreClass() == nullptr)
    {
        // The error only makes the completion queue false; its text is not passed to managed code.
        completion(std::make_shared<NSError>(NSError{GKErrorDomain, 15, "GameCenter is not supported"}));
        return;
    }
    GKScoreRef report = GKScore::instancesRespondToLeaderboardIdentifier() ? std::make_shared<GKScore>(leaderboardID)
                                                                           : GKScore::initWithCategory(leaderboardID);
    report->value = score;
    // Uses the class-level report, which takes a list, where it exists, and otherwise the score's
    // own method.
    if (GKScore::respondsToReportScores())
        GKScore::reportScores({report}, completion);
    else
        report->reportScoreWithCompletionHandler(completion);
}

void LoadScores(const std::string& leaderboardID, ScriptingObjectPtr callback)
{
    using namespace LeaderboardWrapperDetail;
    GameCenterCallbackHandle handle(callback);
    // Without the leaderboard class the callback is answered during this call, with an empty
    // array.
    if (GameKitClass(kGKLeaderboard) == nullptr)
    {
        ScriptingArguments arguments;
        arguments.AddObject(handle.Get());
        arguments.AddArray(reinterpret_cast<ScriptingArrayPtr>(System::ArrayOf<GcScoreData>::New(0)));
        CallGameCenterPlatform("ScoreLoaderCallbackWrapper", arguments);
        return;
    }
    GKLeaderboardRef board = std::make_shared<GKLeaderboard>();
    SetBoardName(*board, leaderboardID);
    board->timeScope = 2;
    // Ranks count from 1, so this range asks for the top entry alone.
    board->range.location = 1;
    board->range.length = 1;
    LoadScoresOf(board, nullptr, 0, handle);
}

void LoadLeaderboardScores(ScriptingObjectPtr owner, const std::string& leaderboardID, int from, int count,
                           const std::vector<std::string>* userIDs, int playerScope, int timeScope,
                           ScriptingObjectPtr callback)
{
    using namespace LeaderboardWrapperDetail;
    HolderRef*& cell = NativeCell(owner);
    // Starting a load ends the previous one for this owner: its holder is marked as disposed, so
    // results still on their way cannot overwrite the new ones.
    ReleaseCell(cell);
    HolderRef holder = std::make_shared<LeaderboardHolder>();
    // Keeps the owner alive until the load finishes, even if managed code drops its last reference
    // meanwhile.
    holder->owner.AcquireStrong(owner);
    // Set before GameKit is asked for anything, so the load counts as running while the players
    // are still being looked up and no board exists.
    holder->inFlight.store(true);
    cell = new HolderRef(holder);
    GameCenterCallbackHandle handle(callback);
    if (GameKitClass(kGKLeaderboard) == nullptr)
    {
        holder->inFlight.store(false);
        holder->owner.Release();
        // Queued rather than called directly, so the callback comes through the main-thread
        // delivery, as it does after a real load.
        QueueResult("LeaderboardCallbackWrapper", handle, false);
        return;
    }
    LeaderboardWrapper::performCreateLeaderboard(
        userIDs,
        [holder, leaderboardID, from, count, playerScope, timeScope, handle](const GKLeaderboardRef& board)
        {
            {
                std::lock_guard<std::mutex> lock(holder->lock);
                // If the owner let go during the player lookup, the board is not stored, which
                // would undo the reset in ReleaseCell. The load itself still runs on the captured
                // board.
                if (!holder->disposed)
                    holder->leaderboard = board;
            }
            SetBoardName(*board, leaderboardID);
            board->timeScope = timeScope;
            board->playerScope = playerScope;
            // The range is a first rank and a number of entries: from 11 with count 10 asks for
            // ranks 11 to 20.
            board->range.location = unsigned(from);
            board->range.length = unsigned(count);
            LoadScoresOf(board, holder, 1, handle);
        });
}

bool IsLeaderboardLoading(ScriptingObjectPtr owner)
{
    using namespace LeaderboardWrapperDetail;
    HolderRef* cell = NativeCell(owner);
    // No cell means that no load was started, or that the last one was disposed of.
    if (cell == nullptr)
        return false;
    // The flag covers the stretches GameKit's own state does not: the player lookup before the
    // board exists and the filling of the owner afterwards. The board pointer is read under the
    // lock because a GameKit thread may be storing it.
    if ((*cell)->inFlight.load())
        return true;
    std::lock_guard<std::mutex> lock((*cell)->lock);
    return (*cell)->leaderboard && (*cell)->leaderboard->isLoading();
}

// A load still running is not stopped: its callback is queued all the same, and only the filling
// of the owner is skipped.
void DisposeLeaderboard(ScriptingObjectPtr owner)
{
    LeaderboardWrapperDetail::ReleaseCell(LeaderboardWrapperDetail::NativeCell(owner));
}

void LeaderboardWrapper::showLeaderboardUI(const std::string& leaderboardID, int timeScope)
{
    using namespace LeaderboardWrapperDetail;
    if (GameCenterViewControllerClass() == nullptr)
        return;
    LeaderboardWrapper* shared;
    {
        std::lock_guard<std::mutex> lock(s_SharedLock);
        if (s_Shared == nullptr)
            s_Shared = new LeaderboardWrapper();
        shared = s_Shared;
    }
    delete shared->m_LeaderboardController;
    shared->m_LeaderboardController = new GKGameCenterViewController();
    GKGameCenterViewController* controller = shared->m_LeaderboardController;
    // Set before the screen is presented, so that its closing reaches this instance and the focus
    // and the memory are given back.
    controller->gameCenterDelegate = shared;
    controller->viewState = 0;
    // With an empty identifier the controller keeps its own choice of board and time scope, and
    // the timeScope argument has no effect.
    if (!leaderboardID.empty())
    {
        if (controller->respondsToLeaderboardIdentifier())
            controller->leaderboardIdentifier = leaderboardID;
        else
            controller->leaderboardCategory = leaderboardID;
        controller->leaderboardTimeScope = timeScope;
    }
    PresentGameKitView(controller);
    ReportGameCenterFocus(false);
}

// Dismissal comes first, as it needs the controller alive; the focus report answers the one made
// when the screen was shown. Clearing s_Shared lets the next show make a new instance.
void LeaderboardWrapper::gameCenterViewControllerDidFinish(GKGameCenterViewController* controller)
{
    using namespace LeaderboardWrapperDetail;
    DismissGameKitView(controller);
    ReportGameCenterFocus(true);
    std::lock_guard<std::mutex> lock(s_SharedLock);
    if (s_Shared == this)
        s_Shared = nullptr;
    if (m_LeaderboardController == controller)
        m_LeaderboardController = nullptr;
    delete controller;
    // The guard still unlocks after this, which works because the mutex is a namespace-level
    // object and not a member. No member may be touched from here on.
    delete this;
}
