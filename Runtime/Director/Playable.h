/*
 * Declares the node type along with the flag bits and wrap modes that steer its clock. Virtual
 * methods are the points where a derived node can replace behaviour; the static functions link and
 * unlink nodes at both ends. SetTime and AdvanceTime share m_Time and the flags, and topology
 * changes go through MarkConnectionsChanged so the graph can update its worker flag. The inline
 * port getters index directly, so callers check the port against the counts first.
 */
#pragma once

#include <cfloat>

#include "Runtime/Director/PlayableConnections.h"
#include "Runtime/Director/PlayableFrameInfo.h"
#include "Runtime/Director/PlayableHandleRecords.h"
#include "Runtime/core/containers/ListNode.h"
#include "Runtime/core/object/ScriptingGCHandle.h"
#include "Runtime/scripting/ScriptingTypes.h"

class PlayableGraph;

// Each value is a separate bit, combined in the 16-bit m_Flags.
enum PlayableFlags : UInt16
{
    kPlayableDestroyed = 1 << 0,
    // Set by SetTime and cleared at the end of the next AdvanceTime.
    kPlayableTimeSet = 1 << 1,
    kPlayableSetTimeOnInputs = 1 << 2,
    kPlayableGraphStartSent = 1 << 3,
    kPlayableGraphStopSent = 1 << 4,
    kPlayableDone = 1 << 5,
    // Recomputed by each base AdvanceTime, so it describes the latest step only.
    kPlayableDiscontinuousTime = 1 << 6,
    kPlayableConnectionsChanged = 1 << 7,
    kPlayableTraverseInputs = 1 << 8,
};

// For a duration of 2.0 and a computed time of 2.5, hold gives 2.0, loop gives 0.5, and
// hold-and-done gives 2.0 and sets kPlayableDone. Any other value lets time run past the end.
enum PlayableWrapMode
{
    kPlayableWrapHold = 0,
    kPlayableWrapLoop = 1,
    kPlayableWrapHoldAndDone = 2,
};

enum PlayableTypes
{
    kPlayableTypeAnimation = 0,
    kPlayableTypeGeneric = 3,
};

// A node of a playable graph: input ports with weights and sources, one
// output port, a local time, and an optional script object whose callbacks
// the director calls. Created inside a graph and deleted by it.
class Playable
{
public:
    Playable(ScriptingClassPtr scriptClass, int playableType);
    virtual ~Playable();

    virtual bool CanEvaluateOnWorker() const;
    virtual void SetInputWeight(int port, float weight);
    // Returns -1 for a port out of range, which SetInputWeight would not accept as a weight.
    virtual float GetInputWeight(int port) const;
    virtual void PrepareFrame(const PlayableFrameInfo& info);
    virtual void SetDuration(double seconds);
    virtual double GetDuration() const { return m_Duration; }
    virtual void SetTime(double seconds);
    virtual double GetTime() const { return m_Time; }
    virtual void SetPlayState(int state) { m_PlayState = state; }
    virtual int GetPlayState() const { return m_PlayState; }
    virtual void ProcessRecursive(void* a, void* b);
    virtual void ProcessFrame(const PlayableFrameInfo& info, ScriptingObjectPtr playerData);
    virtual ScriptingClassPtr GetScriptClass() const;
    // Tests for the exact class; a base class of the script's class does not match here.
    virtual bool IsOfScriptClass(ScriptingClassPtr klass) const { return klass == GetScriptClass(); }
    virtual void OnPlayStateChanged(int state) { (void)state; }
    // Call before deleting the node: it sends the last script callbacks, drops the script object
    // and outdates handles.
    virtual void BeforeDestroy();
    virtual void AdvanceTime(double delta);
    virtual bool SetInputConnection(Playable* source, int port);
    virtual bool SetOutputConnection(PlayableDestination destination, int port);
    virtual void DisconnectInput(int port);
    virtual void DisconnectOutput(int port);

    PlayableHandle GetHandle();
    void MarkConnectionsChanged();

    static bool Connect(Playable* source, PlayableDestination destination, int sourcePort, int destinationPort);
    static void Disconnect(Playable* playable, int inputPort);
    static void DisconnectAllInputs(Playable* playable);
    static void DisconnectFromDestinations(Playable* playable);

    int GetInputCount() const { return int(m_Connections->inputs.size()); }
    int GetOutputCount() const { return int(m_Connections->outputs.size()); }
    Playable* GetInputSource(int port) const { return m_Connections->inputs[port].source; }
    PlayableDestination GetOutputDestination(int port) const { return m_Connections->outputs[port].destination; }
    // The pointer is good only until an appended input moves the ports to a larger record or the
    // node is deleted.
    const PlayableConnections* GetConnections() const { return m_Connections; }

    double GetPreviousTime() const { return m_PreviousTime; }
    double GetSpeed() const { return m_Speed; }
    void SetSpeed(double speed);
    void SetWrapMode(int mode) { m_WrapMode = mode; }
    int GetPlayableType() const { return m_PlayableType; }
    bool HasFlag(UInt16 flag) const { return (m_Flags & flag) != 0; }
    void SetFlag(UInt16 flag, bool on) { m_Flags = on ? UInt16(m_Flags | flag) : UInt16(m_Flags & ~flag); }
    bool IsDestroyed() const { return HasFlag(kPlayableDestroyed); }
    PlayableGraph* GetGraph() const { return m_Graph; }
    ScriptingObjectPtr GetScriptObject() const { return m_ScriptObject.Resolve(); }
    SInt16 GetScriptMethods() const { return m_ScriptMethods; }
    void SetScriptMethods(SInt16 index) { m_ScriptMethods = index; }

    // Graph bookkeeping (PlayableGraph and the prepare traversal).
    ListNode<Playable> m_GraphLink{this};
    // Starts with all bits set.
    UInt64 m_LastFrameId;
    // Starts at -1, different from the initial play state of 1.
    SInt32 m_NotifiedPlayState;
    PlayableGraph* m_Graph;

private:
    friend class DirectorManager;
    // Held from construction until the destructor returns it to the pool, so the counts need no
    // null check.
    PlayableConnections* m_Connections;
    double m_Time;
    double m_PreviousTime;
    double m_Duration;
    double m_Speed;
    SInt32 m_PlayState;
    SInt32 m_PlayableType;
    // Null until GetHandle is first called.
    PlayableHandleRecord* m_HandleRecord;
    // Index for DirectorManager::GetScriptMethods; 0 when the node has no script class.
    SInt16 m_ScriptMethods;
    ScriptingGCHandle m_ScriptObject;
    UInt16 m_Flags;
    SInt32 m_WrapMode;
};
