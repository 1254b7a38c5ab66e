/*
 * Loads clips and plays them in virtual time. An Asset fetches bytes from a file, the table of
 * network answers or its delegate and decodes them with ReadClip; a PlayerItem can be created only
 * once that has succeeded. Player::Advance passes elapsed time and its rate to the item, which
 * moves its clock, feeds the audio taps and reports the end. Status, seek, end and stall callbacks
 * go through PostToMainQueue, so state has already changed when they run, while audio taps are
 * called directly inside Advance.
 */
#include "platform/media/MediaPlayer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <strings.h>

#include "platform/media/MediaQueue.h"

namespace media
{
namespace
{
std::string SchemeOf(const std::string& url)
{
    const size_t colon = url.find("://");
    if (colon == std::string::npos || colon == 0)
        return std::string();
    for (size_t i = 0; i < colon; ++i)
        if (!isalnum(static_cast<unsigned char>(url[i])) && url[i] != '+' && url[i] != '-' && url[i] != '.')
            return std::string();
    return url.substr(0, colon);
}

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes)
{
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return false;
    uint8_t chunk[65536];
    size_t n = 0;
    while ((n = std::fread(chunk, 1, sizeof(chunk), file)) > 0)
        bytes.insert(bytes.end(), chunk, chunk + n);
    // fread returns 0 both at the end of the file and on an error, so only ferror tells a complete
    // read from a broken one. It has to be asked before the file is closed.
    const bool ok = std::ferror(file) == 0;
    std::fclose(file);
    return ok;
}
} // namespace

MediaTime MediaTime::FromSeconds(double seconds, int32_t timescale)
{
    MediaTime time;
    time.timescale = timescale > 0 ? timescale : 1;
    // Rounds to the nearest unit instead of cutting off: 1.5 seconds at a timescale of 600 gives
    // 900. A timescale of zero or less was replaced by 1 above, so the result counts whole
    // seconds.
    time.value = int64_t(std::llround(seconds * time.timescale));
    return time;
}

LoadingRequest::LoadingRequest(std::string url, bool contentInfo, bool data, uint64_t offset, uint64_t length)
    : m_URL(std::move(url)), m_WantsContentInfo(contentInfo), m_WantsData(data), m_Offset(offset), m_Length(length)
{
}

std::string LoadingRequest::GetScheme() const
{
    return SchemeOf(m_URL);
}

void LoadingRequest::SetContentInformation(const std::string& type, uint64_t length, bool byteRangeAccess)
{
    m_ContentType = type;
    m_ContentLength = length;
    m_ByteRange = byteRangeAccess;
}

void LoadingRequest::RespondWithData(const uint8_t* bytes, size_t count, const std::function<void()>& release)
{
    // The size is recorded even for an answer that comes after cancellation and is otherwise
    // dropped.
    m_Responses.push_back(count);
    if (!m_Cancelled.load())
    {
        // The bytes join m_Received before m_OnResponse runs, because the handler set in
        // Asset::LoadBytes compares the received total, this answer included, with the requested
        // length.
        if (count != 0)
            m_Received.insert(m_Received.end(), bytes, bytes + count);
        if (m_OnResponse)
            m_OnResponse(*this, bytes, count);
    }
    // Runs for dropped answers too, so the delegate gets its buffer back in either case.
    if (release)
        release();
}

std::shared_ptr<Asset> Asset::Create(const std::string& url, bool preciseTiming)
{
    if (url.empty())
        return nullptr;
    std::shared_ptr<Asset> asset(new Asset());
    asset->m_URL = url;
    asset->m_PreciseTiming = preciseTiming;
    return asset;
}

std::string Asset::GetScheme() const
{
    return SchemeOf(m_URL);
}

void Asset::SetResourceLoaderDelegate(ResourceLoaderDelegate* delegate)
{
    m_Delegate = delegate;
}

namespace
{
std::mutex& NetworkMutex()
{
    static std::mutex mutex;
    return mutex;
}
std::map<std::string, std::vector<uint8_t>>& NetworkAnswers()
{
    static std::map<std::string, std::vector<uint8_t>> answers;
    return answers;
}
} // namespace

void Asset::ServeNetworkURL(const std::string& url, std::vector<uint8_t> bytes)
{
    std::lock_guard<std::mutex> lock(NetworkMutex());
    if (bytes.empty())
        NetworkAnswers().erase(url);
    else
        NetworkAnswers()[url] = std::move(bytes);
}

// Tries the sources in a fixed order: a plain path or "file" URL is read from disk, then the
// network answers are searched for the exact URL, and only then is the delegate asked. A false
// return may leave m_Error empty; LoadValues then supplies a general message.
bool Asset::LoadBytes(std::vector<uint8_t>& bytes)
{
    const std::string scheme = SchemeOf(m_URL);
    if (scheme.empty())
        return ReadWholeFile(m_URL, bytes);
    if (strcasecmp(scheme.c_str(), "file") == 0)
        return ReadWholeFile(m_URL.substr(scheme.size() + 3), bytes);
    {
        std::lock_guard<std::mutex> lock(NetworkMutex());
        const auto served = NetworkAnswers().find(m_URL);
        if (served != NetworkAnswers().end())
        {
            bytes = served->second;
            return true;
        }
    }
    if (m_Delegate == nullptr)
    {
        m_Error = "no loader for scheme " + scheme;
        return false;
    }
    // The first request asks for content information only. The length it brings bounds the loop
    // below, so a length of 0 fails the load.
    LoadingRequest info(m_URL, true, false, 0, 0);
    if (!m_Delegate->ShouldWaitForLoadingOfRequestedResource(info) || info.GetContentLength() == 0)
        return false;
    const uint64_t length = info.GetContentLength();
    // Each request asks for all that is missing; a delegate may answer part.
    // The bytes are read as they arrive: once they hold the whole clip (a
    // clip packed in front of other data, with the range running on), the
    // rest of the request is not wanted and the request is cancelled.
    uint64_t clipSize = 0;
    bool clipSizeKnown = false;
    while (bytes.size() < length && !(clipSizeKnown && bytes.size() >= clipSize))
    {
        LoadingRequest data(m_URL, false, true, bytes.size(), length - bytes.size());
        data.m_OnResponse =
            [&bytes, &clipSize, &clipSizeKnown](LoadingRequest& request, const uint8_t* answer, size_t count)
        {
            if (count != 0)
                bytes.insert(bytes.end(), answer, answer + count);
            if (!clipSizeKnown)
                clipSizeKnown = ClipByteSize(bytes.data(), bytes.size(), clipSize);
            // Cancels only when part of the request is still open. With a 300-byte clip in a range
            // of 1000, an answer of 400 bytes cancels the request, while one answer of all 1000
            // completes it and the loop ends by its own condition.
            if (clipSizeKnown && bytes.size() >= clipSize &&
                request.GetReceivedData().size() < request.GetRequestedLength())
                request.m_Cancelled = true;
        };
        const bool answered = m_Delegate->ShouldWaitForLoadingOfRequestedResource(data);
        // Recorded before the outcome is judged, so that cancelled and failed requests show up in
        // the history as well.
        LoadingRequestRecord record;
        record.offset = data.GetRequestedOffset();
        record.length = data.GetRequestedLength();
        record.responses = data.GetResponseSizes();
        record.cancelled = data.IsCancelled();
        record.finished = data.IsFinished();
        m_LoadingHistory.push_back(std::move(record));
        if (data.IsCancelled())
        {
            m_Delegate->DidCancelLoadingRequest(data);
            break;
        }
        // A request that brought no bytes ends the load; asking again from the same offset might
        // otherwise never end. After a partial answer the next request starts where the bytes
        // stop: 200 of 1000 received leads to offset 200, length 800.
        if (!answered || data.GetReceivedData().empty())
            return false;
    }
    return true;
}

void Asset::LoadValuesAsynchronously(const std::vector<std::string>& keys, std::function<void()> completion)
{
    // The load is complete before this returns; only the completion is deferred. It is posted
    // after failure too, so the caller has to ask StatusOfValue or IsPlayable for the result.
    LoadValues(keys);
    PostToMainQueue(std::move(completion));
}

// Starts from a clean state, so a repeated load keeps nothing of the previous clip, error or
// history. Pointers and references into the old clip's tracks and frames do not survive it.
bool Asset::LoadValues(const std::vector<std::string>& keys)
{
    m_Keys = keys;
    m_Loaded = false;
    m_Attempted = true;
    m_Error.clear();
    m_Clip = ClipData();
    m_LoadingHistory.clear();
    std::vector<uint8_t> bytes;
    if (!LoadBytes(bytes))
    {
        if (m_Error.empty())
            m_Error = "cannot read " + m_URL;
    }
    else if (!ReadClip(bytes.data(), bytes.size(), m_Clip, m_Error))
        m_Clip = ClipData();
    else
        m_Loaded = true;
    return m_Loaded;
}

KeyStatus Asset::StatusOfValue(const std::string& key) const
{
    // The keys share one result, but a key that the last load did not name stays unknown even when
    // the asset is loaded.
    if (!m_Attempted || std::find(m_Keys.begin(), m_Keys.end(), key) == m_Keys.end())
        return kKeyStatusUnknown;
    return m_Loaded ? kKeyStatusLoaded : kKeyStatusFailed;
}

double Asset::GetDurationSeconds() const
{
    return m_Clip.timeScale != 0 ? double(m_Clip.duration) / m_Clip.timeScale : 0.0;
}

std::vector<FormatDescription> Asset::GetVideoFormatDescriptions() const
{
    if (!HasVideoTrack())
        return {};
    FormatDescription description;
    description.mediaSubType = m_Clip.hasAlpha ? kAlphaCodecSubType : kPlainCodecSubType;
    description.hasDepth = true;
    description.depth = m_Clip.hasAlpha ? 32 : 24;
    return {description};
}

const AudioTrackData* Asset::GetAudioTrack(size_t index) const
{
    return index < m_Clip.audioTracks.size() ? &m_Clip.audioTracks[index] : nullptr;
}

std::shared_ptr<PlayerItem> PlayerItem::Create(const std::shared_ptr<Asset>& asset)
{
    if (asset == nullptr || !asset->IsPlayable())
        return nullptr;
    std::shared_ptr<PlayerItem> item(new PlayerItem());
    item->m_Asset = asset;
    item->m_Time.timescale = asset->GetTimeScale();
    // Sized to the clip's track count, which lets IsAudioTrackEnabled double as the bounds check
    // for track indices in FeedAudio.
    item->m_TrackEnabled.assign(asset->GetAudioTrackCount(), true);
    return item;
}

void PlayerItem::ObserveStatus(std::function<void(ItemStatus)> observer)
{
    m_StatusObserver = std::move(observer);
    if (m_StatusObserver)
    {
        // The task holds its own copy of the observer and the status as of now. Replacing the
        // observer later does not stop a task already posted, and several quick changes are each
        // reported with their own value.
        auto observe = m_StatusObserver;
        const ItemStatus status = m_Status;
        PostToMainQueue([observe, status] { observe(status); });
    }
}

void PlayerItem::SetStatus(ItemStatus status)
{
    if (m_Status == status)
        return;
    m_Status = status;
    if (m_StatusObserver)
    {
        auto observe = m_StatusObserver;
        PostToMainQueue([observe, status] { observe(status); });
    }
}

void PlayerItem::Prepare()
{
    // Only an item of unknown status becomes ready, so a failed one stays failed when it is handed
    // to a player again.
    if (m_Status == kItemStatusUnknown)
        SetStatus(kItemStatusReadyToPlay);
}

bool PlayerItem::CanStepForward() const
{
    if (m_Status != kItemStatusReadyToPlay)
        return false;
    for (const VideoFrameData& frame : m_Asset->GetClip().frames)
        if (int64_t(frame.timestamp) > m_Time.value)
            return true;
    return false;
}

void PlayerItem::StepForward()
{
    // Takes the first frame in stored order whose timestamp is after the current time: with frames
    // at 0, 20 and 40, time 20 moves to 40. Without such a frame the time stays as it is.
    for (const VideoFrameData& frame : m_Asset->GetClip().frames)
        if (int64_t(frame.timestamp) > m_Time.value)
        {
            m_Time.value = int64_t(frame.timestamp);
            return;
        }
}

void PlayerItem::SeekTo(MediaTime time, std::function<void(bool finished)> completion)
{
    // Counted even for a seek without a completion, so that one interrupts earlier seeks as well.
    const uint64_t generation = ++m_SeekGeneration;
    const int32_t scale = m_Asset->GetTimeScale();
    int64_t value =
        time.timescale == scale || time.timescale <= 0 ? time.value : int64_t(std::llround(time.Seconds() * scale));
    const int64_t end = int64_t(m_Asset->GetClip().duration);
    m_Time.value = std::clamp<int64_t>(value, 0, end);
    // Landing before the end lets Advance report the end again; a seek to the end itself does not.
    if (m_Time.value < end)
        m_EndReported = false;
    if (!completion)
        return;
    // Only the last seek finishes; earlier ones report an interruption.
    std::weak_ptr<PlayerItem> self = weak_from_this();
    PostToMainQueue(
        [self, generation, completion]
        {
            std::shared_ptr<PlayerItem> item = self.lock();
            completion(item != nullptr && generation == item->m_SeekGeneration);
        });
}

void PlayerItem::SetAudioTrackEnabled(size_t track, bool enabled)
{
    if (track < m_TrackEnabled.size())
        m_TrackEnabled[track] = enabled;
}

bool PlayerItem::IsAudioTrackEnabled(size_t track) const
{
    return track < m_TrackEnabled.size() && m_TrackEnabled[track];
}

const VideoFrameData* PlayerItem::CopyFrameForCurrentTime(bool& newFrame)
{
    newFrame = false;
    if (!m_OutputAttached || m_Status != kItemStatusReadyToPlay)
        return nullptr;
    const VideoFrameData* shown = nullptr;
    // Looks at all frames, so their order does not matter; of two with equal timestamps the later
    // one wins. The result points into the asset's clip, and newFrame compares addresses, not
    // pixels.
    for (const VideoFrameData& frame : m_Asset->GetClip().frames)
        if (int64_t(frame.timestamp) <= m_Time.value && (shown == nullptr || frame.timestamp >= shown->timestamp))
            shown = &frame;
    newFrame = shown != nullptr && shown != m_LastFrame;
    m_LastFrame = shown;
    return shown;
}

void PlayerItem::InjectFailure(const std::string& error)
{
    // Set before the status, so an observer told of the failure finds the description in place.
    m_Error = error;
    SetStatus(kItemStatusFailed);
}

void PlayerItem::InjectStall()
{
    if (m_OnStall)
        PostToMainQueue(m_OnStall);
}

void PlayerItem::FeedAudio(int64_t from, int64_t to)
{
    const ClipData& clip = m_Asset->GetClip();
    for (const AudioMixInput& input : m_Mix)
    {
        // An index past the clip's tracks counts as disabled, which makes the unchecked access
        // below valid.
        if (!input.tap || !IsAudioTrackEnabled(input.track))
            continue;
        const AudioTrackData& track = clip.audioTracks[input.track];
        if (track.channels == 0 || track.sampleRate == 0)
            continue;
        const size_t total = track.samples.size() / track.channels;
        // Converts clip units to sample frames, cut off at the track's end: time 300 at a scale of
        // 600 is frame 24000 at 48000 Hz. One step's end and the next step's start convert alike,
        // so steps that follow on leave no gap or overlap. When time ran backwards, last is not
        // above first and the tap is skipped.
        const size_t first = std::min(total, size_t(double(from) / clip.timeScale * track.sampleRate));
        const size_t last = std::min(total, size_t(double(to) / clip.timeScale * track.sampleRate));
        if (last <= first)
            continue;
        const uint32_t frames = uint32_t(last - first);
        std::vector<std::vector<float>> planes(track.channels, std::vector<float>(frames));
        std::vector<const float*> pointers(track.channels);
        for (uint16_t c = 0; c < track.channels; ++c)
        {
            // Samples are stored interleaved, so channel c of a frame lies at frame x channels +
            // c. The planes live only until the end of this pass; a tap that needs them longer has
            // to copy them.
            for (uint32_t k = 0; k < frames; ++k)
                planes[c][k] = track.samples[(first + k) * track.channels + c];
            pointers[c] = planes[c].data();
        }
        input.tap(pointers.data(), track.channels, frames);
    }
}

void PlayerItem::Advance(double seconds, float rate)
{
    if (m_Status != kItemStatusReadyToPlay || rate == 0 || seconds <= 0)
        return;
    const int64_t end = int64_t(m_Asset->GetClip().duration);
    const int64_t from = m_Time.value;
    // Half a second at rate 2 and a scale of 600 is a step of 600 units. A negative rate moves
    // time back, but not below 0.
    const int64_t step = int64_t(std::llround(seconds * rate * m_Asset->GetTimeScale()));
    m_Time.value = std::clamp<int64_t>(from + step, 0, end);
    FeedAudio(from, m_Time.value);
    // m_EndReported holds back further reports while time rests at the end, until SeekTo clears
    // it.
    if (m_Time.value >= end && !m_EndReported)
    {
        m_EndReported = true;
        if (m_OnEnd)
            PostToMainQueue(m_OnEnd);
    }
}

Player::Player(std::shared_ptr<PlayerItem> item) : m_Item(std::move(item))
{
    if (m_Item != nullptr)
        m_Item->Prepare();
}

void Player::ObserveCurrentItem(std::function<void(bool hasItem)> observer)
{
    m_ItemObserver = std::move(observer);
    if (m_ItemObserver)
    {
        auto observe = m_ItemObserver;
        const bool hasItem = m_Item != nullptr;
        PostToMainQueue([observe, hasItem] { observe(hasItem); });
    }
}

void Player::ReplaceCurrentItem(std::shared_ptr<PlayerItem> item)
{
    m_Item = std::move(item);
    if (m_Item != nullptr)
        m_Item->Prepare();
    // Reported on every call, even when the same item is set again. The rate is kept, so a new
    // item moves on with the next Advance.
    if (m_ItemObserver)
    {
        auto observe = m_ItemObserver;
        const bool hasItem = m_Item != nullptr;
        PostToMainQueue([observe, hasItem] { observe(hasItem); });
    }
}

void Player::SeekTo(MediaTime time, std::function<void(bool finished)> completion)
{
    // Without an item the call does nothing, and the completion is not called.
    if (m_Item != nullptr)
        m_Item->SeekTo(time, std::move(completion));
}

void Player::Advance(double seconds)
{
    if (m_Item == nullptr)
        return;
    m_Item->Advance(seconds, m_Rate);
    // Tests the position, not whether this step reached it: an item already at the end sets the
    // rate back to 0 on each Advance until a seek moves it away. With kActionAtItemEndNone the
    // rate stays and the item just rests at its end.
    const bool atEnd = m_Item->GetCurrentTime().value >= int64_t(m_Item->GetAsset()->GetClip().duration);
    if (atEnd && m_ActionAtEnd == kActionAtItemEndPause)
        m_Rate = 0;
}
} // namespace media
