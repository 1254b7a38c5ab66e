/*
 * Carries achievement calls from scripts to GameKit and brings the results back as calls on the
 * managed platform class. Each request wraps the script's callback in a handle, which the
 * completion handlers capture, and answers with a failure or empty result where Game Center is not
 * supported. Progress reports go through a cache of achievements by identifier, filled by the
 * first load and guarded by one lock, so that only rising values are sent. The achievements screen
 * belongs to a shared wrapper that deletes itself when the screen closes.
 */
#include "Runtime/GameCenter/AchievementWrapper.h"

#include <atomic>
#include <climits>
#include <ctime>
#include <map>
#include <memory>
#include <mutex>

#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/log/ValueContract.h"
#include "Runtime/core/strings/FormatString.h"
#include "Runtime/scripting/ScriptingMarshalling.h"
#include "managed/engine/SocialPlatforms.h"
#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/System/Array.h"

namespace AchievementWrapperDetail
{
using DazazEngine::SocialPlatforms::GameCenter::GcAchievementData;
using DazazEngine::SocialPlatforms::GameCenter::GcAchievementDescriptionData;
// Takes 1 for a report that went through and 0 for one that failed or was not sent.
typedef std::function<void(int)> ProgressCallback;

// Identifier to achievement; absent until the first load. GameKit runs its
// handlers on threads of its own, so every use takes the lock.
std::mutex s_CacheLock;
std::unique_ptr<std::map<std::string, GKAchievementRef>> s_Cache;
// Atomic because scripts set it while reports may be built on another thread.
std::atomic<bool> s_ShowsCompletionBanner{false};
std::mutex s_SharedLock;
// Set while a wrapper is showing the achievements screen; the wrapper clears it itself when the
// screen is closed.
AchievementWrapper* s_Shared = nullptr;

ScriptingStringPtr String(const std::string& text)
{
    return NewScriptingString(text.c_str());
}

// Seconds since 1970 that fit the record's 32-bit field.
int32_t ClampedSeconds(double seconds)
{
    // The comparison is negated so that NaN, which compares false with everything, also ends here
    // as INT32_MIN. Converting NaN or an out-of-range double to int32_t would be undefined.
    if (!(seconds > -2147483648.0))
        return INT32_MIN;
    if (!(seconds < 2147483647.0))
        return INT32_MAX;
    // Drops the fraction towards zero: 12.9 gives 12 and -12.9 gives -12.
    return int32_t(seconds);
}

// The date the record carries: a value no clock holds (not a number) is not
// converted as it stands.
std::string DateText(double seconds)
{
    // After clamping, the year lies between 1901 and 2038, so the text is always 25 characters and
    // fits the buffer. NaN reads as 1901-12-13 20:45:52 +0000.
    const time_t whole = time_t(ClampedSeconds(seconds));
    tm utc{};
    gmtime_r(&whole, &utc);
    char buffer[40];
    strftime(buffer, sizeof(buffer), "%Y-%m-%d %H:%M:%S +0000", &utc);
    return buffer;
}

// Queues a managed call by method name. With a handle the script's callback goes along with the
// arguments; a null handle is for methods that take no callback.
void Queue(const char* method, const GameCenterCallbackHandle* callback, const ScriptingArguments& arguments)
{
    GameCenterThreadScope attached;
    if (callback != nullptr)
        QueueGameCenterCallback(method, callback->Get(), arguments);
    else
        QueueGameCenterCallback(method, arguments);
}

// Prefers the class-level call that takes a list, here of one achievement, and falls back to the
// achievement's own method. The completion handler is moved into whichever call is made, so it is
// handed over once.
void ReportSingleAchievement(const GKAchievementRef& achievement, GKErrorHandler completion)
{
    if (GKAchievement::respondsToReportAchievements())
        GKAchievement::reportAchievements({achievement}, std::move(completion));
    else
        achievement->reportAchievementWithCompletionHandler(std::move(completion));
}

// Sends the progress only if it raises the cached value. With 40 cached, 30 or 40 gives the
// callback 0 at once, while 60 is stored and sent. With 100 cached nothing more is sent. An
// identifier not yet cached is sent whatever its value, even 0.
void ReportProgressWithCache(double progress, const std::string& identifier, ProgressCallback userCallback)
{
    bool sent = false;
    {
        // The reports run from the main thread and from GameKit's threads:
        // the check, the change and the report of what was changed happen
        // under the lock, so no report carries another one's value and they
        // go out in the order of the changes.
        std::lock_guard<std::mutex> lock(s_CacheLock);
        // The caller saw a cache under an earlier hold of the lock, but forgetCache may have
        // dropped it since.
        if (!s_Cache)
            s_Cache.reset(new std::map<std::string, GKAchievementRef>());
        // Stays null when there is nothing to send.
        GKAchievementRef achievement;
        auto it = s_Cache->find(identifier);
        if (it == s_Cache->end())
        {
            achievement = std::make_shared<GKAchievement>(identifier);
            (*s_Cache)[identifier] = achievement;
        }
        // Not above what was reported, or already complete: nothing to send.
        else if (it->second->percentComplete < 100.0 && progress > it->second->percentComplete)
            achievement = it->second;
        if (achievement)
        {
            achievement->percentComplete = progress;
            achievement->showsCompletionBanner = s_ShowsCompletionBanner.load();
            // GameKit gets a copy, so a later report that changes the cached achievement does not
            // alter the one already on its way.
            ReportSingleAchievement(std::make_shared<GKAchievement>(*achievement),
                                    [userCallback](const NSErrorRef& error) { userCallback(error ? 0 : 1); });
            // From here the completion handler answers the callback; the call below is only for
            // reports that were not sent.
            sent = true;
        }
    }
    // Outside the lock: the callback queues managed work.
    if (!sent)
        userCallback(0);
}
} // namespace AchievementWrapperDetail

// Fills the managed list in steps: clear it to the new count, set each description by index, then
// set each image as it arrives. The script's callback is queued last, once every image has
// finished or failed.
void AchievementWrapper::loadAchievementDescriptions(ScriptingObjectPtr callback)
{
    using namespace AchievementWrapperDetail;
    GameCenterCallbackHandle handle(callback);
    if (!GetGameCenterState().supported)
    {
        ScriptingArguments none;
        Queue("TriggerAchievementDescriptionCallback", &handle, none);
        return;
    }
    GKAchievementDescription::loadAchievementDescriptionsWithCompletionHandler(
        [handle](const std::vector<GKAchievementDescriptionRef>* descriptions, const NSErrorRef& error)
        {
            GameCenterThreadScope attached;
            // A failed load empties the managed list before the callback is queued, so the script
            // does not find descriptions of an earlier load.
            if (error || descriptions == nullptr)
            {
                LogString(FormatString("Failed to load achievement descriptions %s\n",
                                       error ? error->localizedDescription.c_str() : "")
                              .c_str());
                ScriptingArguments clear;
                clear.AddInt(0);
                Queue("ClearAchievementDescriptions", nullptr, clear);
                Queue("TriggerAchievementDescriptionCallback", &handle, ScriptingArguments());
                return;
            }
            const int count = int(descriptions->size());
            ScriptingArguments clear;
            clear.AddInt(count);
            CallGameCenterPlatform("ClearAchievementDescriptions", clear);
            // The callback is otherwise queued by the last image handler, and with no descriptions
            // no such handler would ever run.
            if (count == 0)
            {
                Queue("TriggerAchievementDescriptionCallback", &handle, ScriptingArguments());
                return;
            }
            // Images finished for this load only.
            auto finished = std::make_shared<std::atomic<int>>(0);
            for (int i = 0; i < count; ++i)
            {
                const GKAchievementDescriptionRef& description = (*descriptions)[size_t(i)];
                GcAchievementDescriptionData data;
                data.identifier = String(description->identifier);
                data.title = String(description->title);
                // The image comes later through its own call, matched to this record by the index
                // i.
                data.m_Image = nullptr;
                data.achievedDescription = String(description->achievedDescription);
                data.unachievedDescription = String(description->unachievedDescription);
                data.hidden = description->isHidden ? 1 : 0;
                data.points = description->maximumPoints;
                ScriptingArguments set;
                set.AddStruct(&data);
                set.AddInt(i);
                CallGameCenterPlatform("SetAchievementDescription", set);
                // The handler may run after this loop and the outer handler have ended, so it
                // captures its values by copy and does not touch the descriptions list.
                description->loadImageWithCompletionHandler(
                    [handle, finished, count, i](const UIImageRef& image, const NSErrorRef& imageError)
                    {
                        GameCenterThreadScope imageAttached;
                        if (!imageError)
                        {
                            ScriptingArguments setImage;
                            setImage.AddObject(ImageToTexture(image, imageError));
                            setImage.AddInt(i);
                            CallGameCenterPlatform("SetAchievementDescriptionImage", setImage);
                        }
                        // Failed images count too, or the callback would never come. fetch_add
                        // returns the old value, so with three images the handlers get 0, 1 and 2,
                        // and only the one that gets 2 queues the callback, whichever thread it is
                        // on.
                        if (finished->fetch_add(1) + 1 == count)
                            Queue("TriggerAchievementDescriptionCallback", &handle, ScriptingArguments());
                    });
            }
        });
}

// Hands the script an array of records and replaces the cache with what was loaded. On failure the
// script still gets its callback, with an empty array, and the cache stays as it was.
void AchievementWrapper::loadAchievements(ScriptingObjectPtr callback)
{
    using namespace AchievementWrapperDetail;
    GameCenterCallbackHandle handle(callback);
    auto deliver = [handle](const std::vector<GKAchievementRef>* achievements, const NSErrorRef& error)
    {
        GameCenterThreadScope attached;
        // The condition covers both tests: an error gives 0 even if a list came with it.
        const int count = error || achievements == nullptr ? 0 : int(achievements->size());
        ScriptingArrayPtr array = reinterpret_cast<ScriptingArrayPtr>(System::ArrayOf<GcAchievementData>::New(count));
        if (error || achievements == nullptr)
            LogString(FormatString("Failed to load achievements %s\n", error ? error->localizedDescription.c_str() : "")
                          .c_str());
        else
        {
            // Built aside and moved in at the end, so the lock is held only for the swap and other
            // threads see either the old cache or the complete new one.
            auto cache = std::make_unique<std::map<std::string, GKAchievementRef>>();
            GcAchievementData* records = reinterpret_cast<System::ArrayOf<GcAchievementData>*>(array)->Data();
            for (int i = 0; i < count; ++i)
            {
                const GKAchievementRef& achievement = (*achievements)[size_t(i)];
                LogString(FormatString("Nr %d: %s - %d - %s\n", i, achievement->identifier.c_str(),
                                       achievement->isCompleted() ? 1 : 0,
                                       DateText(achievement->lastReportedDate).c_str())
                              .c_str());
                (*cache)[achievement->identifier] = achievement;
                GcAchievementData& record = records[i];
                record.identifier = String(achievement->identifier);
                record.percentCompleted = achievement->percentComplete;
                record.completed = achievement->isCompleted() ? 1 : 0;
                record.hidden = achievement->isHidden ? 1 : 0;
                // Clamped like the logged date, so the record and the log agree on dates out of
                // range.
                record.lastReportedSeconds = ClampedSeconds(achievement->lastReportedDate);
            }
            std::lock_guard<std::mutex> lock(s_CacheLock);
            s_Cache = std::move(cache);
        }
        ScriptingArguments arguments;
        arguments.AddObject(handle.Get());
        arguments.AddArray(array);
        CallGameCenterPlatform("AchievementCallbackWrapper", arguments);
    };
    if (!GetGameCenterState().supported)
    {
        // Takes the same path as a failed load, so the script gets an empty array and the reason
        // is logged.
        deliver(nullptr, std::make_shared<NSError>(NSError{GKErrorDomain, 15, "GameCenter is not supported"}));
        return;
    }
    GKAchievement::loadAchievementsWithCompletionHandler(deliver);
}

// Reports at once if the cache exists. Otherwise it loads the achievements first, because a report
// is compared with the progress already known. Every path ends in the callback with success or
// failure.
void AchievementWrapper::reportProgress(double progress, const std::string& identifier, ScriptingObjectPtr callback)
{
    using namespace AchievementWrapperDetail;
    GameCenterCallbackHandle handle(callback);
    ProgressCallback userCallback = [handle](int success)
    {
        ScriptingArguments arguments;
        arguments.AddBool(success != 0);
        Queue("ProgressCallbackWrapper", &handle, arguments);
    };
    if (!GetGameCenterState().supported)
    {
        userCallback(0);
        return;
    }
    // A script's NaN or infinity would be cached and reported as it is, and
    // no later report could rise above a NaN: refused, and reported failed.
    ValueContract finite;
    finite.kind = ValueContract::kFinite;
    if (!KeepsContract("GameCenterPlatform.ReportProgress", progress, finite))
    {
        userCallback(0);
        return;
    }
    // Only the presence is read here, and the lock is released before ReportProgressWithCache
    // takes it again: std::mutex is not recursive, so calling with it held would deadlock.
    bool cached;
    {
        std::lock_guard<std::mutex> lock(s_CacheLock);
        cached = s_Cache != nullptr;
    }
    if (cached)
    {
        ReportProgressWithCache(progress, identifier, userCallback);
        return;
    }
    // The identifier is a reference parameter; capturing it by copy keeps the string alive until
    // the load completes.
    GKAchievement::loadAchievementsWithCompletionHandler(
        [progress, identifier, userCallback](const std::vector<GKAchievementRef>* achievements, const NSErrorRef& error)
        {
            // No cache is made on failure, so the next report tries the load again.
            if (error || achievements == nullptr)
            {
                userCallback(0);
                return;
            }
            {
                std::lock_guard<std::mutex> lock(s_CacheLock);
                // Checked again because two reports can both start a load before either finishes.
                // If the first load gave 20 and its report raised that to 50, filling the cache
                // again from the second load could put 20 back and let a report of 30 through.
                if (!s_Cache)
                {
                    s_Cache.reset(new std::map<std::string, GKAchievementRef>());
                    for (const GKAchievementRef& achievement : *achievements)
                        (*s_Cache)[achievement->identifier] = achievement;
                }
            }
            ReportProgressWithCache(progress, identifier, userCallback);
        });
}

void AchievementWrapper::resetAchievements()
{
    using namespace AchievementWrapperDetail;
    // No handle is passed: the managed side gets only the success flag.
    auto queueResult = [](int success)
    {
        ScriptingArguments arguments;
        arguments.AddBool(success != 0);
        Queue("TriggerResetAchievementCallback", nullptr, arguments);
    };
    if (!GetGameCenterState().supported)
    {
        queueResult(0);
        return;
    }
    // The cache is kept.
    GKAchievement::resetAchievementsWithCompletionHandler([queueResult](const NSErrorRef& error)
                                                          { queueResult(error ? 0 : 1); });
}

// Read when a report is built, so a change applies to later reports and not to those already
// handed to GameKit.
void AchievementWrapper::setShowsCompletionBanner(bool shows)
{
    AchievementWrapperDetail::s_ShowsCompletionBanner.store(shows);
}

bool AchievementWrapper::showsCompletionBanner()
{
    return AchievementWrapperDetail::s_ShowsCompletionBanner.load();
}

// The next reportProgress finds no cache and loads the achievements from GameKit again.
void AchievementWrapper::forgetCache()
{
    std::lock_guard<std::mutex> lock(AchievementWrapperDetail::s_CacheLock);
    AchievementWrapperDetail::s_Cache.reset();
}

void AchievementWrapper::showAchievementsUI()
{
    using namespace AchievementWrapperDetail;
    // Without the view controller class nothing is shown, and focus is not reported as lost, since
    // no closing would give it back.
    if (GameCenterViewControllerClass() == nullptr)
        return;
    AchievementWrapper* shared;
    {
        std::lock_guard<std::mutex> lock(s_SharedLock);
        if (s_Shared == nullptr)
            s_Shared = new AchievementWrapper();
        shared = s_Shared;
    }
    // A wrapper still shared from an earlier call may hold a view; it is replaced by a new one.
    delete shared->m_AchievementsView;
    shared->m_AchievementsView = new GKGameCenterViewController();
    // Set before the view is presented, so that closing it reaches
    // gameCenterViewControllerDidFinish, which frees both objects and gives the focus back.
    shared->m_AchievementsView->gameCenterDelegate = shared;
    shared->m_AchievementsView->viewState = 1;
    PresentGameKitView(shared->m_AchievementsView);
    ReportGameCenterFocus(false);
}

void AchievementWrapper::gameCenterViewControllerDidFinish(GKGameCenterViewController* controller)
{
    using namespace AchievementWrapperDetail;
    DismissGameKitView(controller);
    ReportGameCenterFocus(true);
    std::lock_guard<std::mutex> lock(s_SharedLock);
    // Cleared before the wrapper is deleted, so the next showAchievementsUI creates a new one and
    // does not pick up a dangling pointer.
    if (s_Shared == this)
        s_Shared = nullptr;
    // The controller is this wrapper's; both go once the screen is closed.
    if (m_AchievementsView == controller)
        m_AchievementsView = nullptr;
    delete controller;
    // No member may be used after this. The lock guard still unlocks on return, which is fine
    // because the mutex is a namespace variable and not part of the wrapper.
    delete this;
}
