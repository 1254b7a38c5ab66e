/*
 * Runs a graph of audio units in which blocks of interleaved stereo floats are pulled from the
 * output side. Pull asks a unit for one block: the unit mixes its group's channels, pulls and adds
 * its inputs, applies the group's gain, and passes the sum through Process, which uses either a
 * supplied read callback or one of the built-in effects. A link is one DSPConnection object listed
 * by the units at both ends, so the linking methods change both lists together. The effects keep
 * their filter history and delay lines in the unit between blocks, which is why a unit has to run
 * once per pass.
 */
#include "platform/audio/AudioKit.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace FMOD
{
struct KitBuiltInUnit
{
    // The length of defaults becomes the length of m_Params, so it also fixes which indices
    // setParameter and getParameter accept: a lowpass unit takes 0 and 1 and refuses 2.
    int type;
    const char* name;
    std::vector<float> defaults;
};

// Built-in units: their names and the defaults of their numbered parameters.
static const KitBuiltInUnit* FindBuiltInUnit(int type)
{
    // The position of a value in its list is the parameter index the Process functions read, so
    // reordering a list changes the sound: the echo takes its dry mix from index 3 and its wet mix
    // from index 4. The table is static, so a returned pointer stays valid.
    static const KitBuiltInUnit kUnits[] = {
        {FMOD_DSP_TYPE_MIXER, "Mixer", {}},
        // cutoff Hz, resonance (Q)
        {FMOD_DSP_TYPE_LOWPASS, "Lowpass", {5000.0f, 1.0f}},
        {FMOD_DSP_TYPE_HIGHPASS, "Highpass", {5000.0f, 1.0f}},
        // delay ms, decay ratio, max channels, dry mix, wet mix
        {FMOD_DSP_TYPE_ECHO, "Echo", {500.0f, 0.5f, 0.0f, 1.0f, 1.0f}},
        // level
        {FMOD_DSP_TYPE_DISTORTION, "Distortion", {0.5f}},
        // dry mix, wet mix 1-3, delay ms, rate Hz, depth
        {FMOD_DSP_TYPE_CHORUS, "Chorus", {0.5f, 0.5f, 0.5f, 0.5f, 40.0f, 0.8f, 0.03f}},
        // dry level, room, room HF, decay time, decay HF ratio, reflections
        // level, reflections delay, reverb level, reverb delay, diffusion,
        // density, HF reference, room LF, LF reference
        {FMOD_DSP_TYPE_SFXREVERB,
         "SFX Reverb",
         {0.0f, -10000.0f, 0.0f, 1.0f, 0.5f, -10000.0f, 0.02f, 0.0f, 0.04f, 100.0f, 100.0f, 5000.0f, 0.0f, 250.0f}},
    };
    for (const KitBuiltInUnit& unit : kUnits)
        if (unit.type == type)
            return &unit;
    // A type with no entry is not an error. The constructor then leaves the parameters as they
    // are, and ProcessBuiltIn passes the block through unchanged.
    return nullptr;
}

// A description takes precedence over the type: the built-in table is consulted just when
// description is null.
DSP::DSP(System* system, int type, const FMOD_DSP_DESCRIPTION* description) : m_System(system), m_Type(type)
{
    if (description != nullptr)
    {
        m_Description = *description;
        // The description's name may fill the array without a terminator, so the last byte is
        // forced to zero.
        m_Description.name[sizeof(m_Description.name) - 1] = 0;
        // A negative parameter count is treated as zero. Without a paramdesc array the parameters
        // still exist and start at 0.
        m_Params.resize(std::max(0, description->numparameters));
        for (size_t i = 0; i < m_Params.size(); ++i)
            m_Params[i] = description->paramdesc != nullptr ? description->paramdesc[i].defaultval : 0.0f;
    }
    else if (const KitBuiltInUnit* unit = FindBuiltInUnit(type))
    {
        std::strncpy(m_Description.name, unit->name, sizeof(m_Description.name) - 1);
        m_Params = unit->defaults;
    }
    // Description callbacks receive &m_State, and reach this unit through its instance field.
    m_State.instance = this;
}

DSP::~DSP()
{
    disconnectAll(true, true);
}

// The order matters: the release callback runs while the unit is still linked and whole, then the
// graph, the voice's sound and the system's unit list let go of it, and the object deletes itself
// last. Callers must drop their pointer afterwards.
FMOD_RESULT DSP::release()
{
    System* system = m_System;
    if (m_Description.release != nullptr)
        m_Description.release(&m_State);
    // A released unit leaves the graph as remove() does, so no group keeps
    // pulling it; its voices fall silent and end.
    remove();
    // The sound points back at its voice unit, and that pointer would dangle once the unit is
    // deleted.
    if (m_VoiceSound != nullptr)
        m_VoiceSound->m_VoiceUnit = nullptr;
    auto& units = system->m_Units;
    units.erase(std::remove(units.begin(), units.end(), this), units.end());
    delete this;
    return FMOD_OK;
}

FMOD_RESULT DSP::getSystemObject(System** system)
{
    if (system == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *system = m_System;
    return FMOD_OK;
}

FMOD_RESULT DSP::addInput(DSP* input, DSPConnection** connection)
{
    if (input == nullptr || input == this)
        return FMOD_ERR_INVALID_PARAM;
    // A unit that already feeds this one somewhere below would make a loop.
    std::vector<DSP*> stack{this};
    // Walks from this unit along its outputs. Meeting input there means this unit already feeds
    // it, so the new link would close a cycle and Pull would go round it. With A feeding B and B
    // feeding C, A.addInput(C) visits A, B and C, then refuses. The walk ends because the graph so
    // far has no cycle.
    while (!stack.empty())
    {
        DSP* unit = stack.back();
        stack.pop_back();
        if (unit == input)
            return 14;
        for (DSPConnection* out : unit->m_Outputs)
            stack.push_back(out->m_Output);
    }
    // Both units list the same connection object, and disconnectFrom deletes it once. Linking the
    // same pair twice is not refused: it makes two connections, so the input is added to the mix
    // twice.
    DSPConnection* made = new DSPConnection(input, this);
    m_Inputs.push_back(made);
    input->m_Outputs.push_back(made);
    if (connection != nullptr)
        *connection = made;
    return FMOD_OK;
}

// Cuts links in both directions between this unit and target, or all of its links when target is
// null. Each connection leaves the other unit's list before it is deleted, so neither side keeps a
// dangling pointer.
FMOD_RESULT DSP::disconnectFrom(DSP* target)
{
    for (size_t i = 0; i < m_Inputs.size(); ++i)
    {
        DSPConnection* c = m_Inputs[i];
        if (target == nullptr || c->m_Input == target)
        {
            auto& outs = c->m_Input->m_Outputs;
            outs.erase(std::remove(outs.begin(), outs.end(), c), outs.end());
            // Erasing moves the next connection into slot i, so the index steps back to look at
            // that slot again. At i = 0 the unsigned index wraps and the loop's increment brings
            // it back to 0.
            m_Inputs.erase(m_Inputs.begin() + i--);
            delete c;
        }
    }
    for (size_t i = 0; i < m_Outputs.size(); ++i)
    {
        DSPConnection* c = m_Outputs[i];
        if (target == nullptr || c->m_Output == target)
        {
            auto& ins = c->m_Output->m_Inputs;
            ins.erase(std::remove(ins.begin(), ins.end(), c), ins.end());
            m_Outputs.erase(m_Outputs.begin() + i--);
            delete c;
        }
    }
    return FMOD_OK;
}

FMOD_RESULT DSP::disconnectAll(bool inputs, bool outputs)
{
    // Each turn removes at least the connection at the back, so the loops end. Links to other
    // units in between are cut by later turns.
    while (inputs && !m_Inputs.empty())
        disconnectFrom(m_Inputs.back()->m_Input);
    while (outputs && !m_Outputs.empty())
        m_Outputs.back()->m_Output->disconnectFrom(this);
    return FMOD_OK;
}

FMOD_RESULT DSP::remove()
{
    // A group whose chain ends at this unit ends at the unit below it now.
    DSP* below = m_Inputs.empty() ? nullptr : m_Inputs[0]->m_Input;
    // Group tops are moved before the links are cut, since below is read from the first input.
    // With nothing below, the group falls back to its head unit.
    auto lowerTop = [this, below](ChannelGroup* group)
    {
        if (group != nullptr && group->m_Top == this)
            group->m_Top = below != nullptr ? below : group->m_Head;
    };
    lowerTop(m_System->m_Master);
    for (ChannelGroup* group : m_System->m_GroupsMade)
        lowerTop(group);
    // Joins the unit's inputs to its outputs, then leaves the graph.
    std::vector<DSP*> ins, outs;
    // The neighbours are copied out first because disconnectAll deletes the connections they are
    // read from.
    for (DSPConnection* c : m_Inputs)
        ins.push_back(c->m_Input);
    for (DSPConnection* c : m_Outputs)
        outs.push_back(c->m_Output);
    disconnectAll(true, true);
    // Each former input is joined to each former output: two inputs and one output give two new
    // links, made afresh by addInput.
    for (DSP* out : outs)
        for (DSP* in : ins)
            out->addInput(in, nullptr);
    return FMOD_OK;
}

FMOD_RESULT DSP::getNumInputs(int* count)
{
    if (count == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *count = static_cast<int>(m_Inputs.size());
    return FMOD_OK;
}

FMOD_RESULT DSP::getInput(int index, DSP** input, DSPConnection** connection)
{
    if (index < 0 || static_cast<size_t>(index) >= m_Inputs.size())
        return FMOD_ERR_INVALID_PARAM;
    if (input != nullptr)
        *input = m_Inputs[index]->m_Input;
    if (connection != nullptr)
        *connection = m_Inputs[index];
    return FMOD_OK;
}

FMOD_RESULT DSP::getOutput(int index, DSP** output, DSPConnection** connection)
{
    if (index < 0 || static_cast<size_t>(index) >= m_Outputs.size())
        return FMOD_ERR_INVALID_PARAM;
    if (output != nullptr)
        *output = m_Outputs[index]->m_Output;
    if (connection != nullptr)
        *connection = m_Outputs[index];
    return FMOD_OK;
}

FMOD_RESULT DSP::setActive(bool active)
{
    // Relaxed order is enough here, as the flag publishes no other data. Pull reads it when it
    // next builds a block.
    m_Active.store(active, std::memory_order_relaxed);
    return FMOD_OK;
}

FMOD_RESULT DSP::getActive(bool* active)
{
    if (active == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *active = m_Active.load(std::memory_order_relaxed);
    return FMOD_OK;
}

FMOD_RESULT DSP::setBypass(bool bypass)
{
    // Bypass differs from inactive: a bypassed unit still mixes its channels and inputs and just
    // skips Process, while an inactive one gives silence.
    m_Bypass.store(bypass, std::memory_order_relaxed);
    return FMOD_OK;
}

FMOD_RESULT DSP::getBypass(bool* bypass)
{
    if (bypass == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *bypass = m_Bypass.load(std::memory_order_relaxed);
    return FMOD_OK;
}

FMOD_RESULT DSP::setParameter(int index, float value)
{
    if (index < 0 || static_cast<size_t>(index) >= m_Params.size())
        return FMOD_ERR_INVALID_PARAM;
    if (!std::isfinite(value))
        return FMOD_ERR_INVALID_FLOAT;
    // The callback may refuse the value, and then the stored parameter keeps its old one.
    if (m_Description.setparameter != nullptr)
    {
        FMOD_RESULT result = m_Description.setparameter(&m_State, index, value);
        if (result != FMOD_OK)
            return result;
    }
    m_Params[index] = value;
    // Zero matches no real sample rate, so the next filter block recomputes its coefficients from
    // the new parameters.
    m_FilterRate = 0;
    return FMOD_OK;
}

FMOD_RESULT DSP::getParameter(int index, float* value, char* valueText, int valueTextLength)
{
    if (index < 0 || static_cast<size_t>(index) >= m_Params.size())
        return FMOD_ERR_INVALID_PARAM;
    if (m_Description.getparameter != nullptr)
    {
        char text[32] = {};
        float v = 0.0f;
        FMOD_RESULT result = m_Description.getparameter(&m_State, index, &v, text);
        if (result != FMOD_OK)
            return result;
        if (value != nullptr)
            *value = v;
        // The text is cut to fit: a length of 8 copies at most 7 characters and then a terminator.
        if (valueText != nullptr && valueTextLength > 0)
        {
            std::strncpy(valueText, text, valueTextLength - 1);
            valueText[valueTextLength - 1] = 0;
        }
        return FMOD_OK;
    }
    if (value != nullptr)
        *value = m_Params[index];
    if (valueText != nullptr && valueTextLength > 0)
        valueText[0] = 0;
    return FMOD_OK;
}

FMOD_RESULT DSP::getInfo(char* name, unsigned int* version, int* channels, int* configWidth, int* configHeight)
{
    // The whole name array is copied, terminator and padding included, so the caller's buffer must
    // be at least that large.
    if (name != nullptr)
        std::memcpy(name, m_Description.name, sizeof(m_Description.name));
    if (version != nullptr)
        *version = m_Description.version;
    if (channels != nullptr)
        *channels = m_Description.channels;
    if (configWidth != nullptr)
        *configWidth = m_Description.configwidth;
    if (configHeight != nullptr)
        *configHeight = m_Description.configheight;
    return FMOD_OK;
}

FMOD_RESULT DSP::setUserData(void* userData)
{
    m_UserData = userData;
    return FMOD_OK;
}

FMOD_RESULT DSP::getUserData(void** userData)
{
    if (userData == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *userData = m_UserData;
    return FMOD_OK;
}

const float* DSP::Pull(uint64_t pass, unsigned int frames)
{
    // A unit feeding several others is asked several times in one pass. It is built on the first
    // request and the stored block answers the rest; running it again would advance its filters
    // and delay lines twice.
    if (m_Pass == pass)
        return m_Block.data();
    m_Pass = pass;
    m_Block.assign(static_cast<size_t>(frames) * 2, 0.0f);
    // An inactive unit is not run, nor is anything below it.
    if (!m_Active.load(std::memory_order_relaxed))
        return m_Block.data();
    float* block = m_Block.data();
    // The group's channels go in before the inputs, and the gain comes after both, so a group's
    // volume also covers whatever is linked into this unit.
    if (m_Group != nullptr)
        for (Channel* channel : m_Group->m_Channels)
            if (!channel->m_Virtual)
                channel->MixInto(block, frames, m_System->Clock());
    for (DSPConnection* c : m_Inputs)
    {
        const float* in = c->m_Input->Pull(pass, frames);
        const float mix = c->m_Mix.load(std::memory_order_relaxed);
        const size_t n = static_cast<size_t>(frames) * 2;
        for (size_t i = 0; i < n; ++i)
            block[i] += in[i] * mix;
    }
    if (m_Group != nullptr)
    {
        // Mute acts as a gain of zero and leaves the stored volume alone, so unmuting brings the
        // old level back.
        const float gain =
            m_Group->m_Mute.load(std::memory_order_relaxed) ? 0.0f : m_Group->m_Volume.load(std::memory_order_relaxed);
        if (gain != 1.0f)
            for (size_t i = 0, n = static_cast<size_t>(frames) * 2; i < n; ++i)
                block[i] *= gain;
    }
    if (!m_Bypass.load(std::memory_order_relaxed))
        Process(block, frames);
    return block;
}

void DSP::Process(float* block, unsigned int frames)
{
    if (m_Description.read != nullptr)
    {
        // The callback gets separate input and output buffers, so the mix is copied to scratch
        // first. If the callback fails, that copy is restored and the sound goes on without the
        // effect.
        m_Scratch.assign(block, block + static_cast<size_t>(frames) * 2);
        if (m_Description.read(&m_State, m_Scratch.data(), block, frames, 2, 2) != FMOD_OK)
            std::memcpy(block, m_Scratch.data(), sizeof(float) * frames * 2);
        return;
    }
    ProcessBuiltIn(block, frames);
}

void DSP::UpdateFilterCoefficients()
{
    const int rate = m_System->m_SampleRate;
    // Coefficients depend on the parameters and the sample rate. A parameter change zeroes
    // m_FilterRate, so this one comparison covers both.
    if (m_FilterRate == rate)
        return;
    m_FilterRate = rate;
    const double nyquist = rate * 0.5;
    // The cutoff stays below half the sample rate: at 44100 Hz the ceiling is 21829.5 Hz. At
    // exactly half, sin(w0) and so alpha would be 0 and the filter would no longer settle.
    const double cutoff = std::clamp<double>(m_Params[0], 10.0, nyquist * 0.99);
    const double q = std::max(0.1, static_cast<double>(m_Params[1]));
    const double w0 = 2.0 * M_PI * cutoff / rate;
    const double cosw = std::cos(w0), alpha = std::sin(w0) / (2.0 * q);
    const double a0 = 1.0 + alpha;
    if (m_Type == FMOD_DSP_TYPE_LOWPASS)
    {
        // For 5000 Hz and Q 1 at 48000 Hz, a0 is about 1.304, giving B0 0.079, B1 0.158, A1 -1.216
        // and A2 0.533. B0 + B1 + B2 equals 1 + A1 + A2, about 0.317, so a constant signal passes
        // at gain 1.
        m_B0 = (1.0 - cosw) / 2.0 / a0;
        m_B1 = (1.0 - cosw) / a0;
        m_B2 = m_B0;
    }
    else
    {
        // Here the three B values add up to zero, so a constant signal is removed.
        m_B0 = (1.0 + cosw) / 2.0 / a0;
        m_B1 = -(1.0 + cosw) / a0;
        m_B2 = m_B0;
    }
    m_A1 = -2.0 * cosw / a0;
    m_A2 = (1.0 - alpha) / a0;
}

void DSP::ProcessBuiltIn(float* block, unsigned int frames)
{
    const int rate = m_System->m_SampleRate;
    switch (m_Type)
    {
    case FMOD_DSP_TYPE_LOWPASS:
    case FMOD_DSP_TYPE_HIGHPASS:
        ProcessBiquad(block, frames);
        break;
    case FMOD_DSP_TYPE_ECHO:
        ProcessEcho(block, frames, rate);
        break;
    case FMOD_DSP_TYPE_DISTORTION:
        ProcessDistortion(block, frames);
        break;
    case FMOD_DSP_TYPE_CHORUS:
        ProcessChorus(block, frames, rate);
        break;
    case FMOD_DSP_TYPE_SFXREVERB:
        ProcessReverb(block, frames, rate);
        break;
    default:
        break;
    }
}

void DSP::SizeDelayLine(size_t lineFrames)
{
    // A line of the same size keeps its contents from block to block. A new size clears the
    // history and rewinds the position, which could otherwise lie past the new end.
    if (m_Delay.size() != lineFrames * 2)
    {
        m_Delay.assign(lineFrames * 2, 0.0f);
        m_DelayPos = 0;
    }
}

void DSP::ProcessBiquad(float* block, unsigned int frames)
{
    UpdateFilterCoefficients();
    for (unsigned int i = 0; i < frames; ++i)
        for (int c = 0; c < 2; ++c)
        {
            const double x = block[i * 2 + c];
            // The history is kept per channel and in double precision, and carries over between
            // blocks so that no click marks their border. The older value must be shifted before
            // the newer one overwrites it.
            const double y = m_B0 * x + m_B1 * m_X1[c] + m_B2 * m_X2[c] - m_A1 * m_Y1[c] - m_A2 * m_Y2[c];
            m_X2[c] = m_X1[c];
            m_X1[c] = x;
            m_Y2[c] = m_Y1[c];
            m_Y1[c] = y;
            block[i * 2 + c] = static_cast<float>(y);
        }
}

void DSP::ProcessEcho(float* block, unsigned int frames, int rate)
{
    // 500 ms at 48000 Hz gives a line of 24000 frames. The minimum of one frame keeps the line
    // from being empty at low rates.
    const size_t delayFrames =
        std::max<size_t>(1, static_cast<size_t>(std::clamp(m_Params[0], 1.0f, 5000.0f) * rate / 1000.0f));
    SizeDelayLine(delayFrames);
    const float decay = std::clamp(m_Params[1], 0.0f, 1.0f), dry = m_Params[3], wet = m_Params[4];
    for (unsigned int i = 0; i < frames; ++i)
    {
        for (int c = 0; c < 2; ++c)
        {
            const float x = block[i * 2 + c];
            // The slot about to be overwritten was written one full line ago, so it holds the
            // sample delayFrames back. With decay 0.5 and wet 1, a single sample of 1.0 returns as
            // 1.0 after one delay, 0.5 after two and 0.25 after three.
            const float delayed = m_Delay[m_DelayPos * 2 + c];
            m_Delay[m_DelayPos * 2 + c] = x + delayed * decay;
            block[i * 2 + c] = x * dry + delayed * wet;
        }
        if (++m_DelayPos == delayFrames)
            m_DelayPos = 0;
    }
}

void DSP::ProcessDistortion(float* block, unsigned int frames)
{
    const float level = std::clamp(m_Params[0], 0.0f, 1.0f);
    // Level 0.5 gives a drive of 25.5, so a quiet 0.1 becomes tanh(2.55), about 0.99. The output
    // never leaves -1 to 1, and level 0 still applies the gentle tanh curve.
    const float drive = 1.0f + level * 49.0f;
    for (size_t i = 0, n = static_cast<size_t>(frames) * 2; i < n; ++i)
        block[i] = std::tanh(block[i] * drive);
}

void DSP::ProcessChorus(float* block, unsigned int frames, int rate)
{
    // One modulated tap of the delay line mixed with the dry signal.
    const size_t lineFrames = static_cast<size_t>(rate / 10) + 1;
    SizeDelayLine(lineFrames);
    const float dry = m_Params[0], wet = m_Params[1];
    // At 48000 Hz the default 40 ms is 1920 frames and depth 0.03 swings it by 57.6 frames, so the
    // tap moves between about 1862 and 1978 frames back.
    const double baseDelay = std::clamp(m_Params[4], 0.0f, 90.0f) * rate / 1000.0;
    const double depth = std::clamp(m_Params[6], 0.0f, 1.0f) * baseDelay;
    const double rateHz = std::clamp(m_Params[5], 0.0f, 20.0f);
    for (unsigned int i = 0; i < frames; ++i)
    {
        // The sweep's phase comes from the system clock and not from a stored phase, so it runs on
        // smoothly from one block to the next.
        const double clock = static_cast<double>(m_System->Clock() + i);
        const double d = baseDelay + depth * std::sin(2.0 * M_PI * rateHz * clock / rate);
        // Large delay and depth settings can reach beyond the line, so the distance is capped at
        // its oldest frame.
        const size_t back = std::min(lineFrames - 1, static_cast<size_t>(std::max(0.0, d)));
        // Adding lineFrames first keeps the unsigned subtraction from wrapping: position 10 with
        // 1920 back in a 4801-frame line gives slot 2891.
        const size_t tap = (m_DelayPos + lineFrames - back) % lineFrames;
        for (int c = 0; c < 2; ++c)
        {
            const float x = block[i * 2 + c];
            // The new sample is stored before the tap is read, so a distance of 0 yields the
            // current sample.
            m_Delay[m_DelayPos * 2 + c] = x;
            block[i * 2 + c] = x * dry + m_Delay[tap * 2 + c] * wet;
        }
        if (++m_DelayPos == lineFrames)
            m_DelayPos = 0;
    }
}

void DSP::ProcessReverb(float* block, unsigned int frames, int rate)
{
    // One feedback comb whose level and decay follow the stored room
    // parameters (millibels and seconds).
    const float room = std::pow(10.0f, std::clamp(m_Params[1], -10000.0f, 0.0f) / 2000.0f);
    // Millibels become a linear factor by 10^(mB / 2000): 0 gives 1, -2000 gives 0.1, and -10000
    // gives 0.00001, close to silence.
    const float dry = std::pow(10.0f, std::clamp(m_Params[0], -10000.0f, 0.0f) / 2000.0f);
    const size_t lineFrames = static_cast<size_t>(rate * 0.037) + 1;
    SizeDelayLine(lineFrames);
    const float decayTime = std::clamp(m_Params[3], 0.1f, 20.0f);
    // The feedback is chosen so the echoes fall to a thousandth, 60 dB down, over decayTime. For 1
    // second it is 0.001^0.037, about 0.77 per 37 ms round, and some 27 rounds reach 0.001.
    const float feedback = std::pow(0.001f, 0.037f / decayTime);
    for (unsigned int i = 0; i < frames; ++i)
    {
        for (int c = 0; c < 2; ++c)
        {
            const float x = block[i * 2 + c];
            const float delayed = m_Delay[m_DelayPos * 2 + c];
            m_Delay[m_DelayPos * 2 + c] = x + delayed * feedback;
            block[i * 2 + c] = x * dry + delayed * room;
        }
        if (++m_DelayPos == lineFrames)
            m_DelayPos = 0;
    }
}

FMOD_RESULT DSPConnection::setMix(float volume)
{
    // A NaN or infinite mix would spread through Pull into each unit fed by this link. Finite
    // values are not limited, so a negative one inverts the signal.
    if (!std::isfinite(volume))
        return FMOD_ERR_INVALID_FLOAT;
    m_Mix.store(volume, std::memory_order_relaxed);
    return FMOD_OK;
}

} // namespace FMOD

namespace FMOD
{
// Places this unit between below and the units it fed: below -> out becomes below -> this -> out.
// The outputs are gathered first because cutting the links deletes the connections they are read
// from.
FMOD_RESULT DSP::InsertAbove(DSP* below)
{
    if (below == nullptr || below == this)
        return FMOD_ERR_INVALID_PARAM;
    std::vector<DSP*> outs;
    for (DSPConnection* c : below->m_Outputs)
        outs.push_back(c->m_Output);
    for (DSP* out : outs)
        out->disconnectFrom(below);
    FMOD_RESULT result = addInput(below, nullptr);
    if (result != FMOD_OK)
        return result;
    for (DSP* out : outs)
        out->addInput(this, nullptr);
    return FMOD_OK;
}
} // namespace FMOD
