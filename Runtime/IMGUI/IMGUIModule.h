#pragma once

#include <memory>
#include <vector>

#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/Input/NativeEvent.h"
#include "Runtime/core/containers/ListNode.h"
#include "Runtime/core/modules/IIMGUI.h"
#include "Runtime/core/utilities/NonCopyable.h"

class Behaviour;
class MonoBehaviour;
class GUIWindowSet;
class NamedControlRegistry;

// Delivers every GUI input event and every per-display repaint to the
// behaviours with OnGUI: a layout pass for those using automatic layout,
// then the event in depth order (front first for input, back first for
// repaint) with the windows slotted in at depth 1. Main thread only.
class GUIDispatcher
{
public:
    GUIDispatcher();
    ~GUIDispatcher();

    void AddBehaviour(ListNode<Behaviour>& node) { node.InsertBefore(m_Objects); }
    // Takes the engine's GUI event queue in order; used events leave it.
    void ProcessInputEvents();
    void RepaintDisplay(int display);
    // event is updated to the type the dispatch left (12 when used).
    void DispatchEvent(NativeEvent& event, bool processInput);
    float GetLastInputTime(int display) const;
    bool GetMouseUsed() const { return m_MouseUsed; }

private:
    // What a display keeps between events; lent to its GUI state for one
    // dispatch.
    struct DisplayBlock
    {
        SInt32 keyboardControl = 0;
        bool keyboardFocusShown = true;
        GUIWindowSet* windows = nullptr;
        std::unique_ptr<NamedControlRegistry> namedControls;
    };
    struct DepthNode
    {
        SInt32 depth;
        MonoBehaviour* behaviour;
        int instanceID;
    };

    void LendBlock(GUIDisplayState& state, DisplayBlock& block);
    void TakeBackBlock(GUIDisplayState& state, DisplayBlock& block);
    // The steps of DispatchEvent.
    bool GatherBehaviours(int display, std::vector<int>& queued);
    void LayOutBehaviours(GUIDisplayState& state, int display, const std::vector<int>& queued, bool hasModal,
                          int receivedType);
    bool RunDepthNode(const DepthNode& node, int display);
    bool DispatchInput(GUIDisplayState& state, int display, bool hasModal, bool used, int receivedType);
    void RepaintBehaviours(GUIDisplayState& state, int display, bool hasModal);
    void MoveKeyboardFocus(GUIDisplayState& state, bool forward);

    ListNode<Behaviour> m_Objects;
    bool m_MouseUsed = false;
    float m_LastInputTime[GUIDisplayState::kDisplayCount] = {};
    NativeEvent m_LastEvent[GUIDisplayState::kDisplayCount];
    DisplayBlock m_Blocks[GUIDisplayState::kDisplayCount];
    // Rebuilt for every event; kept to reuse its storage.
    std::vector<DepthNode> m_DepthList;
    std::vector<int> m_Gathered;
};

// The immediate-mode GUI engine module, published as the IIMGUI interface.
class IMGUIModule : public IIMGUI, NonCopyable
{
public:
    UInt32 GetGUIClassInfo(RuntimeClass* scriptClass) override;
    void AddGUIBehaviour(ListNode<Behaviour>& node) override;
    bool DoGUI(int display, GUIControlIDList& ids, int layoutFlag, int skinMode, const ro2ded::MethodInfo* method,
               intptr_t companion, int instanceID) override;
    RuntimeClass* GetGUIStyleClass() override;
    bool GetGUIStyleFieldHandler(UInt8 backend, SerializationTypeHandler& row) override;
};

// Module start and stop: the dispatcher, the display states and the two
// frame hooks (GUI input events, per-display GUI repaint).
void StartGUI();
void ShutdownGUI();
// Null outside StartGUI/ShutdownGUI.
GUIDispatcher* GetGUIDispatcher();
// When the display last saw input (for the text cursor's blink).
float GetCursorFlashOffset();
