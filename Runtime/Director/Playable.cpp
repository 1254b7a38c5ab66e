/*
 * Implements a graph node's local clock, its port links and the hand-over to script callbacks. A
 * link is stored at both ends, so Connect and Disconnect write the source's output and the
 * target's input together, while the single-port members touch one end only. The ports live in a
 * record borrowed from PlayableConnectionPool, which a growing input list may swap for a larger
 * one. SetTime leaves a flag that the next AdvanceTime consumes. BeforeDestroy has to run before
 * deletion, since the destructor sends no callbacks and does not change the handle version.
 */
#include "Runtime/Director/Playable.h"

#include <cmath>

#include "Runtime/Director/DirectorManager.h"
#include "Runtime/Director/PlayableGraph.h"
#include "Runtime/Director/ScriptPlayableCallbacks.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/strings/FormatString.h"
#include "Runtime/scripting/CoreScriptingClasses.h"
#include "Runtime/scripting/ScriptingClassQueries.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"

// With the default duration of DBL_MAX the hold-and-done wrap mode has no practical end, so a new
// node's time simply runs on until SetDuration gives it one.
Playable::Playable(ScriptingClassPtr scriptClass, int playableType)
    : m_LastFrameId(~UInt64(0)), m_NotifiedPlayState(-1), m_Graph(nullptr),
      m_Connections(PlayableConnectionPool::Acquire(0)), m_Time(0.0), m_PreviousTime(0.0), m_Duration(DBL_MAX),
      m_Speed(1.0), m_PlayState(1), m_PlayableType(playableType), m_HandleRecord(nullptr), m_ScriptMethods(0),
      m_Flags(kPlayableConnectionsChanged | kPlayableTraverseInputs), m_WrapMode(kPlayableWrapHoldAndDone)
{
    // Acquire hands over empty port lists, so the one output must be added here; a source port of
    // -1 later resolves to this port 0.
    m_Connections->outputs.push_back(PlayableOutputPort{kPlayableUnconnected});
    if (scriptClass != nullptr)
    {
        m_ScriptObject.AcquireStrong(NewScriptingObject(scriptClass));
        m_ScriptMethods = DirectorManager::FindScriptMethodsFor(scriptClass);
    }
}

Playable::~Playable()
{
    PlayableConnectionPool::Release(m_Connections);
    m_Connections = nullptr;
    ReleasePlayableHandleRecord(kPlayableHandlePool, m_HandleRecord);
    m_HandleRecord = nullptr;
}

// Index 0 is what a node without a script class has. Any other index means script callbacks to
// call, which rules out a worker.
bool Playable::CanEvaluateOnWorker() const
{
    return m_ScriptMethods == 0;
}

namespace
{
// Scripts hand these values in; a non-finite one would spread through every
// time and weight below it.
bool IsFiniteValue(double value, const char* member)
{
    if (std::isfinite(value))
        return true;
    WarningString(FormatString("Playable %s must be a finite number; the value is ignored", member).c_str());
    return false;
}
} // namespace

void Playable::SetDuration(double seconds)
{
    // The largest finite double is the default "no end"; infinity is not.
    if (IsFiniteValue(seconds, "duration"))
        m_Duration = seconds;
}

void Playable::SetSpeed(double speed)
{
    if (IsFiniteValue(speed, "speed"))
        m_Speed = speed;
}

// A NaN or infinite weight is refused with a warning, a negative weight or unknown port silently;
// the old weight stays in both cases. There is no upper limit, so 1.5 is stored as given.
void Playable::SetInputWeight(int port, float weight)
{
    if (!IsFiniteValue(weight, "input weight"))
        return;
    if (weight < 0.0f || port < 0 || port >= GetInputCount())
        return;
    m_Connections->inputs[port].weight = weight;
}

float Playable::GetInputWeight(int port) const
{
    if (port < 0 || port >= GetInputCount())
        return -1.0f;
    return m_Connections->inputs[port].weight;
}

void Playable::PrepareFrame(const PlayableFrameInfo& info)
{
    CallScriptPrepareFrame(*this, info);
}

void Playable::SetTime(double seconds)
{
    if (!IsFiniteValue(seconds, "time"))
        return;
    m_Time = seconds;
    // Makes the next AdvanceTime keep this value instead of adding its delta to it.
    SetFlag(kPlayableTimeSet, true);
    if (!HasFlag(kPlayableSetTimeOnInputs))
        return;
    // Sources receive the same absolute time, without offset or speed. The output marker is not a
    // node, so it must be skipped before any call through the pointer.
    for (int i = 0; i < GetInputCount(); ++i)
        if (Playable* source = m_Connections->inputs[i].source; source != nullptr && !IsOutputMarker(source))
            source->SetTime(seconds);
}

// Does no work of its own: it passes both arguments unchanged up the input links, in port order,
// so that overriding nodes further up are reached.
void Playable::ProcessRecursive(void* a, void* b)
{
    for (int i = 0; i < GetInputCount(); ++i)
        if (Playable* source = m_Connections->inputs[i].source; source != nullptr && !IsOutputMarker(source))
            source->ProcessRecursive(a, b);
}

void Playable::ProcessFrame(const PlayableFrameInfo& info, ScriptingObjectPtr playerData)
{
    CallScriptProcessFrame(*this, info, playerData);
}

// Falls back to the core playable class when there is no object to ask, as for a node made without
// a script class or one past BeforeDestroy.
ScriptingClassPtr Playable::GetScriptClass() const
{
    if (ScriptingObjectPtr object = m_ScriptObject.Resolve())
        return GetScriptingObjectClass(object);
    return GetCoreScriptingClasses().playable;
}

void Playable::BeforeDestroy()
{
    // A script that heard the graph start must hear it stop before it hears its own destruction.
    // Swapping the two flags keeps a second stop from being sent.
    if (HasFlag(kPlayableGraphStartSent) && !HasFlag(kPlayableGraphStopSent))
    {
        CallScriptOnGraphStop(*this);
        SetFlag(kPlayableGraphStopSent, true);
        SetFlag(kPlayableGraphStartSent, false);
    }
    CallScriptOnDestroy(*this);
    // Released only after the callbacks above, which still need the object. Setting the index to 0
    // then detaches the method table as well.
    m_ScriptObject.Release();
    m_ScriptMethods = 0;
    // Outdates handles already given out: one taken at version 3 no longer matches the record's 4.
    // Without a record no handle was ever made, so there is nothing to outdate.
    if (m_HandleRecord != nullptr)
        m_HandleRecord->version += 1;
}

// Moves the local time by delta under the wrap mode, then compares the result with plain addition
// to detect jumps. The speed is not applied here, so delta is used as passed in.
void Playable::AdvanceTime(double delta)
{
    double expected;
    // An explicit time stays untouched for this advance. With a previous time of 1.0, a delta of
    // 0.1 and SetTime(5.0), expected is 1.1 and the gap 3.9, which counts as a jump.
    if (HasFlag(kPlayableTimeSet))
        expected = m_PreviousTime + delta;
    else
    {
        m_PreviousTime = m_Time;
        double x = m_PreviousTime + delta;
        expected = x;
        switch (m_WrapMode)
        {
        case kPlayableWrapHoldAndDone:
            m_Time = std::min(x, m_Duration);
            // After the min, a time at the end equals the duration, so the tiny tolerance amounts
            // to an equality test. This method sets the done flag but does not clear it.
            if (std::fabs(m_Time - m_Duration) <= 1e-30)
                SetFlag(kPlayableDone, true);
            break;
        case kPlayableWrapLoop:
            // With a duration of 2.0, x = 5.5 wraps to 1.5. A duration near zero gives 0.0
            // instead, because fmod by zero yields NaN.
            if (x < m_Duration)
                m_Time = x;
            else
                m_Time = std::fabs(m_Duration) <= 1e-6 ? 0.0 : std::fmod(x, m_Duration);
            break;
        case kPlayableWrapHold:
            m_Time = x > m_Duration ? m_Duration : x;
            break;
        default:
            m_Time = x;
            break;
        }
    }
    double gap = std::fabs(expected - m_Time);
    // Wrapping and clamping count as jumps too: holding at 2.0 when 2.5 was expected leaves a gap
    // of 0.5. The negated test also treats a NaN gap as discontinuous.
    SetFlag(kPlayableDiscontinuousTime, !(gap <= 1e-6));
    SetFlag(kPlayableTimeSet, false);
}

// Writes only this node's end of the link; Connect takes care of the source's. Port -1 appends a
// new input, while an existing port gets a new source and keeps its weight.
bool Playable::SetInputConnection(Playable* source, int port)
{
    if (port == -1)
    {
        // Grow may return a different record, so pointers or references to the old ports must not
        // be kept across an append.
        if (m_Connections->inputs.size() + 1 > m_Connections->inputs.capacity())
            m_Connections = PlayableConnectionPool::Grow(m_Connections);
        m_Connections->inputs.push_back(PlayableInputPort{1.0f, source});
    }
    else if (port >= 0 && port < GetInputCount())
    {
        PlayableInputPort& input = m_Connections->inputs[port];
        // An input holding the output marker cannot be rebound directly; DisconnectInput clears it
        // first.
        if (IsOutputMarker(input.source))
            return false;
        input.source = source;
    }
    else
        return false;
    MarkConnectionsChanged();
    return true;
}

bool Playable::SetOutputConnection(PlayableDestination destination, int port)
{
    if (port == -1)
        port = 0;
    if (port < 0 || port >= GetOutputCount())
    {
        ErrorString("attempting to explicitely set an output connection to a non-existing port");
        return false;
    }
    PlayableOutputPort& output = m_Connections->outputs[port];
    // An output bound to a node must be disconnected before it is bound again, or the former
    // target would still name this node as its source. The output marker may be overwritten.
    if (output.destination != kPlayableUnconnected && output.destination != kPlayableOutputMarker)
    {
        ErrorString(
            FormatString(
                "Cannot connect output %d, it is already connected, the tree topology will be invalid. Disconnect "
                "it first",
                port)
                .c_str());
        return false;
    }
    output.destination = destination;
    MarkConnectionsChanged();
    return true;
}

void Playable::DisconnectInput(int port)
{
    if (port < 0 || port >= GetInputCount())
    {
        ErrorString(FormatString("Attempt to disconnect invalid input (%d)", port).c_str());
        return;
    }
    // The slot is emptied, not removed, so the other inputs keep their port numbers. The weight
    // returns to 1.
    m_Connections->inputs[port] = PlayableInputPort{1.0f, nullptr};
    MarkConnectionsChanged();
}

void Playable::DisconnectOutput(int port)
{
    if (port < 0 || port >= GetOutputCount())
    {
        ErrorString(FormatString("Attempt to disconnect invalid output (%d)", port).c_str());
        return;
    }
    m_Connections->outputs[port].destination = kPlayableUnconnected;
    MarkConnectionsChanged();
}

// The record is acquired on first use and shared by later handles, each carrying the version
// current when it was taken.
PlayableHandle Playable::GetHandle()
{
    if (m_HandleRecord == nullptr)
        m_HandleRecord = AcquirePlayableHandleRecord(kPlayableHandlePool, this);
    return PlayableHandle{m_HandleRecord, m_HandleRecord->version};
}

void Playable::MarkConnectionsChanged()
{
    SetFlag(kPlayableConnectionsChanged, true);
    if (m_Graph != nullptr)
        m_Graph->UpdateWorkerFlag();
}

// Binds the output first and the input second, so a refused output leaves the target unchanged. A
// null source is allowed and gives the target an input without a source. An unconnected
// destination succeeds without doing anything.
bool Playable::Connect(Playable* source, PlayableDestination destination, int sourcePort, int destinationPort)
{
    if (destination == kPlayableUnconnected)
        return true;
    if (destination == kPlayableOutputMarker)
        return source == nullptr || source->SetOutputConnection(kPlayableOutputMarker, sourcePort);
    if (source != nullptr && !source->SetOutputConnection(destination, sourcePort))
        return false;
    // Past the two reserved values, a destination is the address of a node.
    Playable* target = reinterpret_cast<Playable*>(destination);
    if (target->SetInputConnection(source, destinationPort))
        return true;
    if (source != nullptr)
    {
        // Undoes the output binding when the target refuses, so no half link remains; -1 maps to
        // port 0 just as in SetOutputConnection.
        int port = sourcePort == -1 ? 0 : sourcePort;
        source->m_Connections->outputs[port].destination = kPlayableUnconnected;
    }
    return false;
}

void Playable::Disconnect(Playable* playable, int inputPort)
{
    if (playable == nullptr)
        return;
    if (inputPort < 0 || inputPort >= playable->GetInputCount())
    {
        ErrorString(FormatString("Attempt to disconnect invalid input (%d)", inputPort).c_str());
        return;
    }
    // Must be read before DisconnectInput, which empties the slot.
    Playable* source = playable->m_Connections->inputs[inputPort].source;
    playable->DisconnectInput(inputPort);
    if (source != nullptr && !IsOutputMarker(source) && source->GetOutputCount() >= 1)
        source->m_Connections->outputs[0].destination = kPlayableUnconnected;
    // The count is checked again because DisconnectInput is virtual and an override may change the
    // ports.
    if (inputPort < playable->GetInputCount())
        playable->m_Connections->inputs[inputPort].source = nullptr;
    playable->MarkConnectionsChanged();
}

void Playable::DisconnectAllInputs(Playable* playable)
{
    if (playable == nullptr)
        return;
    for (int i = 0; i < playable->GetInputCount(); ++i)
        if (playable->m_Connections->inputs[i].source != nullptr)
            Disconnect(playable, i);
}

// An output stores its target but not the target's port, so the inputs are searched for this node.
// Disconnect then clears both ends, and the search stops at the first match.
void Playable::DisconnectFromDestinations(Playable* playable)
{
    if (playable == nullptr)
        return;
    for (int port = 0; port < playable->GetOutputCount(); ++port)
    {
        PlayableDestination destination = playable->m_Connections->outputs[port].destination;
        if (destination == kPlayableUnconnected || destination == kPlayableOutputMarker)
            continue;
        Playable* target = reinterpret_cast<Playable*>(destination);
        for (int i = 0; i < target->GetInputCount(); ++i)
            if (target->m_Connections->inputs[i].source == playable)
            {
                Disconnect(target, i);
                break;
            }
    }
}
