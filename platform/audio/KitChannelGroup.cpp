/*
 * Arranges voices into a tree of groups and keeps a matching graph of DSP units beside it. Each
 * group has a mixer unit as its head and a top unit whose output feeds the parent's head, so
 * joining, leaving and adding units must change the tree and the graph together. Volume, pitch and
 * mute are stored per group and multiplied up the parent chain when asked for. The wave and
 * spectrum readers take their samples from the block last held by the top unit.
 */
#include "platform/audio/AudioKit.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace FMOD
{
// Head and top start as the same unit, and addDSP later moves the top. A null name becomes an
// empty one.
ChannelGroup::ChannelGroup(System* system, const char* name, bool master)
    : m_System(system), m_Name(name != nullptr ? name : ""), m_Master(master)
{
    m_Head = new DSP(system, FMOD_DSP_TYPE_MIXER, nullptr);
    std::strncpy(m_Head->m_Description.name, "ChannelGroup", sizeof(m_Head->m_Description.name) - 1);
    m_Head->m_Group = this;
    m_Top = m_Head;
}

// Deletes the head alone; units put on top by addDSP are not the group's to delete.
ChannelGroup::~ChannelGroup()
{
    delete m_Head;
}

// Undoes addGroup in both the tree and the graph. It does nothing for a group without a parent.
void ChannelGroup::Detach()
{
    if (m_Parent == nullptr)
        return;
    auto& siblings = m_Parent->m_Groups;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    m_Parent->m_Head->disconnectFrom(m_Top);
    m_Parent = nullptr;
}

// Hands voices and child groups to the master, unlinks the group and deletes it, so the caller's
// pointer is dead after FMOD_OK. The master itself is refused, since it is where everything goes.
FMOD_RESULT ChannelGroup::release()
{
    if (m_Master)
        return FMOD_ERR_INVALID_HANDLE;
    ChannelGroup* master = m_System->m_Master;
    // Walks a copy, because setChannelGroup removes each voice from m_Channels during the loop.
    // The child loop needs one for the same reason.
    for (Channel* channel : std::vector<Channel*>(m_Channels))
        channel->setChannelGroup(master);
    for (ChannelGroup* child : std::vector<ChannelGroup*>(m_Groups))
        master->addGroup(child);
    Detach();
    m_Head->disconnectAll(true, true);
    if (m_Top != m_Head)
        m_Top->disconnectAll(false, true);
    // The system's list must forget the group before the delete, or it would keep a dangling
    // pointer.
    auto& made = m_System->m_GroupsMade;
    made.erase(std::remove(made.begin(), made.end(), this), made.end());
    delete this;
    return FMOD_OK;
}

FMOD_RESULT ChannelGroup::addGroup(ChannelGroup* group)
{
    if (group == nullptr || group == this || group->m_Master)
        return FMOD_ERR_INVALID_PARAM;
    // A group may not go under itself or its own descendant: if A holds B, B cannot take A. Such a
    // ring would make the parent walks in ChainVolume and ChainPitch endless.
    for (ChannelGroup* up = this; up != nullptr; up = up->m_Parent)
        if (up == group)
            return FMOD_ERR_INVALID_PARAM;
    // Leaves the old parent first, so that the group stands in one child list and feeds one head.
    group->Detach();
    FMOD_RESULT result = m_Head->addInput(group->m_Top, nullptr);
    if (result != FMOD_OK)
        return result;
    group->m_Parent = this;
    m_Groups.push_back(group);
    return FMOD_OK;
}

FMOD_RESULT ChannelGroup::getParentGroup(ChannelGroup** group)
{
    if (group == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *group = m_Parent;
    return FMOD_OK;
}

// The new unit becomes the top, so later units go above earlier ones. m_Top must stay current
// because Detach uses it to cut the link to the parent. The connection handed back is the unit's
// last input, or null if it has none.
FMOD_RESULT ChannelGroup::addDSP(DSP* dsp, DSPConnection** connection)
{
    if (dsp == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    FMOD_RESULT result = dsp->InsertAbove(m_Top);
    if (result != FMOD_OK)
        return result;
    m_Top = dsp;
    if (connection != nullptr)
        *connection = dsp->m_Inputs.empty() ? nullptr : dsp->m_Inputs.back();
    return FMOD_OK;
}

FMOD_RESULT ChannelGroup::getDSPHead(DSP** dsp)
{
    if (dsp == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *dsp = m_Head;
    return FMOD_OK;
}

// Negative values become 0, but there is no upper limit, so a group can amplify where a channel
// stops at 1.
FMOD_RESULT ChannelGroup::setVolume(float volume)
{
    if (!std::isfinite(volume))
        return FMOD_ERR_INVALID_FLOAT;
    m_Volume.store(std::max(0.0f, volume), std::memory_order_relaxed);
    return FMOD_OK;
}

FMOD_RESULT ChannelGroup::getVolume(float* volume)
{
    if (volume == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *volume = m_Volume.load(std::memory_order_relaxed);
    return FMOD_OK;
}

FMOD_RESULT ChannelGroup::setPitch(float pitch)
{
    if (!std::isfinite(pitch))
        return FMOD_ERR_INVALID_FLOAT;
    m_Pitch.store(std::max(0.0f, pitch), std::memory_order_relaxed);
    return FMOD_OK;
}

FMOD_RESULT ChannelGroup::getPitch(float* pitch)
{
    if (pitch == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *pitch = m_Pitch.load(std::memory_order_relaxed);
    return FMOD_OK;
}

FMOD_RESULT ChannelGroup::setMute(bool mute)
{
    m_Mute.store(mute, std::memory_order_relaxed);
    return FMOD_OK;
}

FMOD_RESULT ChannelGroup::getMute(bool* mute)
{
    if (mute == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *mute = m_Mute.load(std::memory_order_relaxed);
    return FMOD_OK;
}

FMOD_RESULT ChannelGroup::setAudibilityFactor(float factor)
{
    m_AudibilityFactor.store(factor, std::memory_order_relaxed);
    return FMOD_OK;
}

// Product of the volumes from this group to the root: 0.5 under a parent of 0.8 gives 0.4. A mute
// anywhere on the way makes it 0.
float ChannelGroup::ChainVolume() const
{
    float volume = 1.0f;
    for (const ChannelGroup* g = this; g != nullptr; g = g->m_Parent)
        volume *= g->m_Mute.load(std::memory_order_relaxed) ? 0.0f : g->m_Volume.load(std::memory_order_relaxed);
    return volume;
}

// Multiplies the same way and feeds Channel::Step, so a group pitch of 0 holds every voice below
// it in place.
float ChannelGroup::ChainPitch() const
{
    float pitch = 1.0f;
    for (const ChannelGroup* g = this; g != nullptr; g = g->m_Parent)
        pitch *= g->m_Pitch.load(std::memory_order_relaxed);
    return pitch;
}

FMOD_RESULT ChannelGroup::getAudibility(float* audibility)
{
    if (audibility == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *audibility = ChainVolume();
    return FMOD_OK;
}

FMOD_RESULT ChannelGroup::getNumGroups(int* count)
{
    if (count == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *count = static_cast<int>(m_Groups.size());
    return FMOD_OK;
}

// Indexes follow the order of joining and shift down when an earlier group leaves, so they hold
// only while the tree is unchanged.
FMOD_RESULT ChannelGroup::getGroup(int index, ChannelGroup** group)
{
    if (group == nullptr || index < 0 || static_cast<size_t>(index) >= m_Groups.size())
        return FMOD_ERR_INVALID_PARAM;
    *group = m_Groups[index];
    return FMOD_OK;
}

FMOD_RESULT ChannelGroup::getNumChannels(int* count)
{
    if (count == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *count = static_cast<int>(m_Channels.size());
    return FMOD_OK;
}

FMOD_RESULT ChannelGroup::getChannel(int index, Channel** channel)
{
    if (channel == nullptr || index < 0 || static_cast<size_t>(index) >= m_Channels.size())
        return FMOD_ERR_INVALID_PARAM;
    *channel = m_Channels[index];
    return FMOD_OK;
}

// The length includes the terminator, and a longer name is cut: "Music" with length 4 gives "Mus".
FMOD_RESULT ChannelGroup::getName(char* name, int length)
{
    if (name == nullptr || length <= 0)
        return FMOD_ERR_INVALID_PARAM;
    std::strncpy(name, m_Name.c_str(), length - 1);
    name[length - 1] = 0;
    return FMOD_OK;
}

// Gives the newest count frames of one side of the block, 0 for left and 1 for right.
FMOD_RESULT ChannelGroup::getWaveData(float* data, int count, int channelOffset)
{
    if (data == nullptr || count < 0 || channelOffset < 0 || channelOffset > 1)
        return FMOD_ERR_INVALID_PARAM;
    const std::vector<float>& block = m_Top->m_Block;
    const int have = static_cast<int>(block.size() / 2);
    for (int i = 0; i < count; ++i)
    {
        // Lines the samples up with the end of the output. With 512 frames on hand and 1024 asked
        // for, entries 0 to 511 are zero and the block fills the rest.
        const int at = have - count + i;
        data[i] = at >= 0 ? block[static_cast<size_t>(at) * 2 + channelOffset] : 0.0f;
    }
    return FMOD_OK;
}

FMOD_RESULT ChannelGroup::getSpectrum(float* data, int count, int channelOffset, int window)
{
    (void)window;
    if (data == nullptr || count < 0 || channelOffset < 0 || channelOffset > 1)
        return FMOD_ERR_INVALID_PARAM;
    // Magnitudes of the last block by a plain DFT over the bins asked for.
    const std::vector<float>& block = m_Top->m_Block;
    // Bin k lies at k / (2 x count) of the sample rate, so 512 bins at 48000 are 46.875 Hz apart
    // whatever the block size. The work grows with count times n, which makes large requests
    // costly.
    const size_t n = block.size() / 2;
    for (int k = 0; k < count; ++k)
    {
        double re = 0.0, im = 0.0;
        for (size_t i = 0; i < n; ++i)
        {
            const double angle = -2.0 * M_PI * k * static_cast<double>(i) / (2.0 * count);
            re += block[i * 2 + channelOffset] * std::cos(angle);
            im += block[i * 2 + channelOffset] * std::sin(angle);
        }
        // Dividing by n makes the result independent of block length: a constant signal of 1 gives
        // 1 in bin 0. An empty block gives zeros.
        data[k] = n > 0 ? static_cast<float>(std::sqrt(re * re + im * im) / n) : 0.0f;
    }
    return FMOD_OK;
}

} // namespace FMOD
