#pragma once

#include <cstdint>

#include "platform/ro2ded/RuntimeClass.h"

// The engine messages a script object may receive beyond its lifecycle, in
// six fixed groups. One forwarding component class exists for every
// non-empty combination of groups ("JsBehaviour" and the tags of its groups
// in group order, e.g. "JsBehaviourAppVisibility"): it declares exactly the
// handlers of its groups, so the engine delivers it no other message, and
// keeps one function id per message, looked up when it binds.
struct JsForwardedMessages
{
    enum Group : uint32_t
    {
        kGui = 1u << 0,
        kTransform = 1u << 1,
        kApp = 1u << 2,
        kPhysics = 1u << 3,
        kRender = 1u << 4,
        kVisibility = 1u << 5,
        kAllGroups = (1u << 6) - 1
    };
    static constexpr int kGroupCount = 6;
    static constexpr int kMessageCount = 26;
    static constexpr const char* kGroupTags[kGroupCount] = {"Gui",     "Transform", "App",
                                                            "Physics", "Render",    "Visibility"};

    // How the engine's argument reaches the script.
    enum class Argument : uint8_t
    {
        kNone,
        kBool,
        kObject
    };
    struct Message
    {
        // The engine message, which is also its handler's name and the
        // script function's name.
        const char* name;
        const char* idField;
        uint32_t group;
        Argument argument;
    };
    // In group order, and inside a group in the group's message order.
    static constexpr Message kMessages[kMessageCount] = {
        {"OnGUI", "onGUIFunctionId", kGui, Argument::kNone},
        {"OnTransformChildrenChanged", "onTransformChildrenChangedFunctionId", kTransform, Argument::kNone},
        {"OnTransformParentChanged", "onTransformParentChangedFunctionId", kTransform, Argument::kNone},
        {"OnApplicationFocus", "onApplicationFocusFunctionId", kApp, Argument::kBool},
        {"OnApplicationPause", "onApplicationPauseFunctionId", kApp, Argument::kBool},
        {"OnApplicationQuit", "onApplicationQuitFunctionId", kApp, Argument::kNone},
        {"OnCollisionEnter", "onCollisionEnterFunctionId", kPhysics, Argument::kObject},
        {"OnCollisionExit", "onCollisionExitFunctionId", kPhysics, Argument::kObject},
        {"OnCollisionStay", "onCollisionStayFunctionId", kPhysics, Argument::kObject},
        {"OnTriggerEnter", "onTriggerEnterFunctionId", kPhysics, Argument::kObject},
        {"OnTriggerExit", "onTriggerExitFunctionId", kPhysics, Argument::kObject},
        {"OnTriggerStay", "onTriggerStayFunctionId", kPhysics, Argument::kObject},
        {"OnControllerColliderHit", "onControllerColliderHitFunctionId", kPhysics, Argument::kObject},
        {"OnCollisionEnter2D", "onCollisionEnter2DFunctionId", kPhysics, Argument::kObject},
        {"OnCollisionExit2D", "onCollisionExit2DFunctionId", kPhysics, Argument::kObject},
        {"OnCollisionStay2D", "onCollisionStay2DFunctionId", kPhysics, Argument::kObject},
        {"OnTriggerEnter2D", "onTriggerEnter2DFunctionId", kPhysics, Argument::kObject},
        {"OnTriggerExit2D", "onTriggerExit2DFunctionId", kPhysics, Argument::kObject},
        {"OnTriggerStay2D", "onTriggerStay2DFunctionId", kPhysics, Argument::kObject},
        {"OnPostRender", "onPostRenderFunctionId", kRender, Argument::kNone},
        {"OnPreCull", "onPreCullFunctionId", kRender, Argument::kNone},
        {"OnPreRender", "onPreRenderFunctionId", kRender, Argument::kNone},
        {"OnRenderObject", "onRenderObjectFunctionId", kRender, Argument::kNone},
        {"OnWillRenderObject", "onWillRenderObjectFunctionId", kRender, Argument::kNone},
        {"OnBecameInvisible", "onBecameInvisibleFunctionId", kVisibility, Argument::kNone},
        {"OnBecameVisible", "onBecameVisibleFunctionId", kVisibility, Argument::kNone},
    };

    // The class for a non-empty group mask; null for 0 or unknown bits.
    static RuntimeClass* ClassFor(uint32_t mask);
    // Defines the 63 classes in the game's assembly.
    static void DefineClasses();
};
