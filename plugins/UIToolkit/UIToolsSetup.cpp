/*
 * Finds the panel that UI content should live under, and builds a root, camera and panel when no
 * suitable one exists. The search goes from the content's own ancestors to a root on the wanted
 * layer, then to a visible panel on it, and only then to construction. Construction has a fixed
 * order: the root gets its layer first, because the camera's culling mask is computed from it.
 * Building a camera also changes the scene's other cameras, which stop drawing that layer. One
 * further panel, kept in drawPanel and drawObject, is made on first demand and shared by later
 * callers.
 */
#include <algorithm>

#include "managed/engine/Camera.h"
#include "managed/engine/LayerMask.h"
#include "platform/ro2ded/Objects.h"
#include "plugins/UIToolkit/UIAudio.h"
#include "plugins/UIToolkit/UICamera.h"
#include "plugins/UIToolkit/UILive.h"
#include "plugins/UIToolkit/UIPanel.h"
#include "plugins/UIToolkit/UIRoot.h"
#include "plugins/UIToolkit/UIToolkitConstants.h"
#include "plugins/UIToolkit/UITools.h"
#include "plugins/UIToolkit/UIToolsGeneric.h"

using DazazEngine::Camera;
using DazazEngine::GameObject;
using DazazEngine::Transform;
using DazazEngine::Vector3;

namespace ui_tools_setup
{
bool Alive(DazazEngine::Object* o)
{
    return DazazEngine::Object::ObjectToBool(o);
}

UIRoot* RootOnLayer(int32_t layer)
{
    System::Collections::Generic::List<UIRoot*>* roots = UIRoot::Roots();
    for (int32_t i = 0; i < roots->get_Count(); ++i)
    {
        UIRoot* r = roots->get_Item(i);
        if (Alive(r) && r->get_gameObject()->get_layer() == layer)
            return r;
    }
    return nullptr;
}

// Takes the first match in list order. Panels whose object has hide flags are passed over, so
// content is not attached to one of those.
UIPanel* VisiblePanelOnLayer(int32_t layer)
{
    GrowableList<UIPanel*>* panels = UIPanel::AllPanels();
    for (int32_t i = 0; i < panels->size; ++i)
    {
        UIPanel* p = panels->Get(i);
        if (!Alive(p))
            continue;
        GameObject* go = p->get_gameObject();
        if (go->get_hideFlags() == 0 && go->get_layer() == layer)
            return p;
    }
    return nullptr;
}

GameObject* NewRoot(bool use3D, int32_t layer)
{
    GameObject* go = UITools::CreateChild(nullptr);
    UIRoot* root = go->AddComponent<UIRoot>();
    // A layer of -1 means the caller has no preference: the toolkit's own layer name is tried
    // first, then the fallback name.
    if (layer == -1)
    {
        layer = DazazEngine::LayerMask::NameToLayer(System::String::New(uitoolkit::kToolkitClassPrefix));
        if (layer == -1)
            layer = DazazEngine::LayerMask::NameToLayer(System::String::New(uitoolkit::kFallbackUILayerName));
    }
    // The engine refuses a layer still at -1 with its own error.
    go->set_layer(layer);
    go->set_name(System::String::New(use3D ? uitoolkit::kRootName3D : uitoolkit::kRootName2D));
    if (Alive(root))
    {
        // The older 3D root kept a fixed design size; the 2D one follows the
        // screen.
        root->scalingMode = use3D ? UIRootScalingMode::Fixed : UIRootScalingMode::Flexible;
        // Runs after the scaling mode is assigned, so the update sees the chosen mode.
        root->UpdateScale(true);
    }
    return go;
}

// The camera that alone draws the root's layer, and its panel.
UIPanel* NewCameraAndPanel(GameObject* rootObject, bool use3D)
{
    // The shift is unsigned and its count is kept within 0 to 31, so layer 31 can reach the top
    // bit without signed overflow. Layer 5 gives the mask 32.
    const int32_t mask = static_cast<int32_t>(1u << (static_cast<uint32_t>(rootObject->get_layer()) & 31u));
    bool clearsColour = false;
    float depth = -1.0f;
    // One pass gathers what the new camera needs and takes the layer away from the existing
    // cameras. It comes before the new camera is added, which is therefore not in the array and
    // keeps its layer.
    if (System::ArrayOf<Camera*>* cameras = DazazEngine::Object::FindObjectsOfType<Camera>())
    {
        for (Camera* cam : *cameras)
        {
            const int32_t flags = cam->get_clearFlags();
            if (flags == 2 || flags == 1)
                clearsColour = true;
            // Starting from -1, the new camera ends up one above the highest depth: depths 0 and 4
            // give 5, and a scene without cameras gives 0.
            depth = std::max(depth, cam->get_depth());
            cam->set_cullingMask(cam->get_cullingMask() & ~mask);
        }
    }
    GameObject* eye = UITools::CreateChildOnLayer(rootObject, -1);
    eye->set_name(UITools::ShortTypeNameOf(System::Type::Of<Camera>()));
    Camera* cam = eye->AddComponent<Camera>();
    eye->AddComponent<UICamera>();
    if (Alive(cam))
    {
        // If some camera already has clear flags 1 or 2, this one gets 3; otherwise it gets 2.
        cam->set_clearFlags(clearsColour ? 3 : 2);
        cam->CameraSetBackgroundColor(DazazEngine::Color{0.5f, 0.5f, 0.5f, 1.0f});
        cam->set_cullingMask(mask);
        cam->set_depth(depth + 1.0f);
        if (use3D)
        {
            cam->set_nearClipPlane(0.1f);
            cam->set_farClipPlane(4.0f);
            eye->get_transform()->TransformSetLocalPosition(Vector3{0.0f, 0.0f, -700.0f});
        }
        else
        {
            cam->set_orthographic(true);
            cam->set_orthographicSize(1.0f);
            cam->set_nearClipPlane(-10.0f);
            cam->set_farClipPlane(10.0f);
        }
    }
    // Listeners come through the audio seam; without one nothing is added.
    UIAudioServices& audio = GetUIAudioServices();
    if (audio.findListeners != nullptr && audio.addListener != nullptr)
    {
        System::ArrayOf<DazazEngine::Object*>* listeners = audio.findListeners();
        // A listener is added only when none was found, so building a second UI does not add
        // another.
        if (listeners == nullptr || listeners->get_Length() == 0)
            audio.addListener(eye);
    }
    // The panel sits on the root object, not on the camera's, so a later search from the root
    // finds it.
    return rootObject->AddComponent<UIPanel>();
}
} // namespace ui_tools_setup

// The result can be an existing panel, a newly built one, or a panel added to the content's
// topmost ancestor. Null content is allowed and simply skips the attaching.
UIPanel* UITools::FindOrCreateUIPanelFor(Transform* content, bool use3D, int32_t layer)
{
    using ui_tools_setup::Alive;
    UIRoot* root = nullptr;
    if (content != nullptr)
        root = FindInParents<UIRoot>(content->get_gameObject());
    if (root == nullptr && UIRoot::Roots()->get_Count() > 0)
        root = ui_tools_setup::RootOnLayer(layer);

    if (root == nullptr)
    {
        // Reached when neither search found a root. Here only the content itself moves under the
        // panel, without its ancestors, and its local position is not reset.
        if (UIPanel* p = ui_tools_setup::VisiblePanelOnLayer(layer))
        {
            if (content != nullptr)
            {
                content->TransformSetParent(p->get_transform());
                content->TransformSetLocalScale(Vector3{1.0f, 1.0f, 1.0f});
            }
            return p;
        }
    }

    if (root != nullptr)
    {
        // An existing UI of the other kind is left alone, and so is the content.
        UICamera* events = root->get_gameObject()->GetComponentInChildren<UICamera>();
        if (Alive(events))
        {
            Camera* cam = events->get_gameObject()->GetComponent<Camera>();
            // An orthographic camera belongs to a 2D UI, so equality with use3D means a mismatch.
            // Clearing root forces a new one below, and clearing content makes the caller receive
            // a panel that the content was not put under.
            if (Alive(cam) && cam->get_orthographic() == use3D)
            {
                root = nullptr;
                content = nullptr;
            }
        }
    }

    GameObject* rootObject = root != nullptr ? root->get_gameObject() : ui_tools_setup::NewRoot(use3D, layer);
    UIPanel* panel = rootObject->GetComponentInChildren<UIPanel>();
    // Also covers an existing root that has no live panel: it gets a camera and a panel of its
    // own.
    if (!Alive(panel))
        panel = ui_tools_setup::NewCameraAndPanel(rootObject, use3D);

    if (content != nullptr)
    {
        Transform* top = ro2ded::NullCheck(content);
        // The topmost ancestor is what moves, so the whole hierarchy stays together: for content C
        // under B under A, A is reparented.
        while (Alive(top->TransformGetParent()))
            top = top->TransformGetParent();
        Transform* panelTransform = panel->get_transform();
        // When the two already share a line of descent, parenting top under the panel could close
        // a loop, so top gets its own panel instead.
        if (IsDescendant(top, panelTransform))
            return top->get_gameObject()->AddComponent<UIPanel>();
        top->TransformSetParent(panelTransform);
        top->TransformSetLocalScale(Vector3{1.0f, 1.0f, 1.0f});
        top->TransformSetLocalPosition(Vector3{0.0f, 0.0f, 0.0f});
        // A camera built here draws only its root's layer, so content left on another layer would
        // not appear in it.
        SetLayerOfDescendants(panelTransform, panel->get_gameObject()->get_layer());
    }
    return panel;
}

// Does no searching: each call builds a new root with its own camera and panel.
UIPanel* UITools::CreateUIRoot(bool use3D, int32_t layer)
{
    return ui_tools_setup::NewCameraAndPanel(ui_tools_setup::NewRoot(use3D, layer), use3D);
}

UIPanel* UITools::SharedTopPanel()
{
    using ui_tools_setup::Alive;
    EnsureInitialized();
    if (DazazEngine::Object::ObjectNotEqual(drawPanel, nullptr))
        return drawPanel;
    UICamera* host = nullptr;
    GrowableList<UICamera*>* cameras = UICamera::List();
    // Stops at the first live entry whose layer is served by an orthographic event camera. The
    // host is that entry, which need not be the event camera itself.
    for (int32_t i = 0; i < cameras->size && host == nullptr; ++i)
    {
        UICamera* entry = cameras->Get(i);
        if (!Alive(entry))
            continue;
        UICamera* events = UICamera::EventCameraForLayer(entry->get_gameObject()->get_layer());
        if (Alive(events) && Alive(events->get_cachedCamera()) && events->get_cachedCamera()->get_orthographic())
            host = entry;
    }
    // If the name yields -1 here, NewRoot goes on to try the fallback layer name.
    drawPanel = host == nullptr ? CreateUIRoot(false, DazazEngine::LayerMask::NameToLayer(
                                                          System::String::New(uitoolkit::kToolkitClassPrefix)))
                                : AddChild<UIPanel>(host->get_gameObject());
    // The large depth is meant to keep this panel above ordinary ones, so other panels should stay
    // below 100000.
    ro2ded::NullCheck(drawPanel)->set_depth(100000);
    drawObject = drawPanel->get_gameObject();
    drawObject->set_name(System::String::New(uitoolkit::kSharedTopPanelName));
    return drawPanel;
}
