/*
 * Runs queued callbacks one at a time on a worker thread, so tests decide when GameKit answers
 * arrive. post() queues work, Run() takes it off, pause() and resume() gate it, and drain() waits
 * until nothing is queued or running. Image answers can be parked and posted later in a chosen
 * order. m_Lock guards the queue, its flags and the recorded calls; completeSignIn() changes the
 * sign-in state under stateLock instead.
 */
#include "platform/gamekit/GameKitFake.h"

#include <utility>

#include <zlib.h>

namespace game_kit_fake
{
std::atomic<GameKitFake*> s_Installed{nullptr};

// Most significant byte first on every machine: 258 gives 0, 0, 1, 2.
void AppendBigEndian(std::vector<uint8_t>& out, uint32_t value)
{
    out.push_back(uint8_t(value >> 24));
    out.push_back(uint8_t(value >> 16));
    out.push_back(uint8_t(value >> 8));
    out.push_back(uint8_t(value));
}

void AppendChunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data)
{
    AppendBigEndian(out, uint32_t(data.size()));
    // The checksum covers type and data but not the length, so the start is taken after the length
    // is written.
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    AppendBigEndian(out, uint32_t(crc32(0, out.data() + start, uInt(out.size() - start))));
}
} // namespace game_kit_fake

// m_Thread is the last member declared, so the lock, queue and flags that Run() reads exist before
// the thread starts.
GameKitFake::GameKitFake() : m_Thread([this] { Run(); }) {}

GameKitFake::~GameKitFake()
{
    if (installed() == this)
        install(nullptr);
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        // Set under the lock so Run() can't miss it between testing its condition and sleeping.
        // Queued work still runs before the join, unless the fake is paused.
        m_Stop = true;
    }
    m_Wake.notify_all();
    m_Thread.join();
}

GameKitFake* GameKitFake::installed()
{
    return game_kit_fake::s_Installed.load();
}

void GameKitFake::install(GameKitFake* fake)
{
    game_kit_fake::s_Installed.store(fake);
}

void GameKitFake::post(std::function<void()> work)
{
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        m_Work.push_back(std::move(work));
    }
    m_Wake.notify_all();
}

void GameKitFake::pause()
{
    std::lock_guard<std::mutex> lock(m_Lock);
    m_Paused = true;
}

void GameKitFake::resume()
{
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        m_Paused = false;
    }
    m_Wake.notify_all();
}

void GameKitFake::drain()
{
    // A paused thread would never empty the queue. A handler must not call drain(): m_Busy stays
    // true until that handler returns.
    resume();
    std::unique_lock<std::mutex> lock(m_Lock);
    m_Idle.wait(lock, [this] { return m_Work.empty() && !m_Busy; });
}

void GameKitFake::Run()
{
    std::unique_lock<std::mutex> lock(m_Lock);
    for (;;)
    {
        m_Wake.wait(lock, [this] { return m_Stop || (!m_Paused && !m_Work.empty()); });
        if (m_Stop && (m_Paused || m_Work.empty()))
            return;
        // Moved out and run without the lock, so the work itself may call post(). m_Busy covers
        // the time when the queue is already empty but the work hasn't finished.
        std::function<void()> work = std::move(m_Work.front());
        m_Work.pop_front();
        m_Busy = true;
        lock.unlock();
        work();
        lock.lock();
        m_Busy = false;
        if (m_Work.empty())
            m_Idle.notify_all();
    }
}

void GameKitFake::requestImage(std::function<void()> delivery)
{
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        if (holdImages)
        {
            m_HeldImages.push_back(std::move(delivery));
            return;
        }
    }
    // post() takes m_Lock itself and std::mutex isn't recursive, so the scope above must have
    // ended.
    post(std::move(delivery));
}

void GameKitFake::deliverHeldImages(const std::vector<size_t>& order)
{
    std::vector<std::function<void()>> held;
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        held.swap(m_HeldImages);
    }
    // Indices past the end are skipped and a repeated one posts once: with two held, {1, 0, 1, 5}
    // posts the second, then the first.
    for (size_t index : order)
        if (index < held.size() && held[index])
            post(std::exchange(held[index], nullptr));
}

size_t GameKitFake::heldImageCount()
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_HeldImages.size();
}

void GameKitFake::completeSignIn()
{
    post(
        [this]
        {
            std::function<void(UIViewController*, const NSErrorRef&)> handler;
            NSErrorRef error;
            {
                std::lock_guard<std::mutex> lock(stateLock);
                signInShowsView = false;
                error = signInError;
                if (!error)
                    authenticated = true;
                // Copied so it can be called after stateLock is released; the handler may then
                // take that lock itself.
                handler = authenticateHandler;
            }
            if (handler)
                handler(nullptr, error);
        });
}

void GameKitFake::noteReportedAchievement(const GKAchievementRef& achievement)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    m_ReportedAchievements.push_back(achievement);
}
void GameKitFake::noteReportedScore(const GKScoreRef& score)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    m_ReportedScores.push_back(score);
}
void GameKitFake::noteScoreLoad(const ScoreLoad& load)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    m_ScoreLoads.push_back(load);
}
void GameKitFake::noteReset()
{
    std::lock_guard<std::mutex> lock(m_Lock);
    ++m_Resets;
}
void GameKitFake::noteAuthenticateCall()
{
    std::lock_guard<std::mutex> lock(m_Lock);
    ++m_AuthenticateCalls;
}
std::vector<GKAchievementRef> GameKitFake::reportedAchievements()
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_ReportedAchievements;
}
std::vector<GKScoreRef> GameKitFake::reportedScores()
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_ReportedScores;
}
std::vector<GameKitFake::ScoreLoad> GameKitFake::scoreLoads()
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_ScoreLoads;
}
int GameKitFake::resetCount()
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_Resets;
}
int GameKitFake::authenticateCalls()
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_AuthenticateCalls;
}

UIImageRef MakeFakeGameKitImage(double width, double height, uint8_t r, uint8_t g, uint8_t b)
{
    using namespace game_kit_fake;
    std::shared_ptr<UIImage> image = std::make_shared<UIImage>();
    image->width = width;
    image->height = height;
    // One pixel per point, at least one.
    const uint32_t columns = width >= 1.0 ? uint32_t(width) : 1u;
    // Only the pixel counts lose the fraction: 2.7 by 0.5 points gives 2 by 1 pixels.
    const uint32_t rows = height >= 1.0 ? uint32_t(height) : 1u;
    const uint8_t signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    image->png.assign(signature, signature + sizeof(signature));
    std::vector<uint8_t> header;
    AppendBigEndian(header, columns);
    AppendBigEndian(header, rows);
    header.insert(header.end(), {8, 2, 0, 0, 0}); // 8-bit RGB
    AppendChunk(image->png, "IHDR", header);
    std::vector<uint8_t> pixels;
    pixels.reserve(size_t(rows) * (1 + size_t(columns) * 3));
    for (uint32_t y = 0; y < rows; ++y)
    {
        pixels.push_back(0); // no filter
        for (uint32_t x = 0; x < columns; ++x)
            pixels.insert(pixels.end(), {r, g, b});
    }
    std::vector<uint8_t> packed(compressBound(uLong(pixels.size())));
    uLongf packedSize = packed.size();
    compress(packed.data(), &packedSize, pixels.data(), uLong(pixels.size()));
    // compressBound gives the worst case; AppendChunk takes the chunk length from the vector, so
    // it is cut to the packed size.
    packed.resize(packedSize);
    AppendChunk(image->png, "IDAT", packed);
    AppendChunk(image->png, "IEND", {});
    return image;
}
