#pragma once

#include <cstdint>

#include "managed/engine/Component.h"
#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/System/Collections/Generic/Queue.h"
#include "plugins/UIToolkit/UIAtlas.h"
#include "plugins/UIToolkit/UILabel.h"
#include "plugins/UIToolkit/UISprite.h"

// One notice on screen or in the pool.
struct NoticeItem : System::Object
{
    DazazEngine::Transform* transform = nullptr;
    float shownAt = 0.0f;
    float extraTime = 0.0f;
    int32_t spare = 0;
    UILabel* label = nullptr;
    UISprite* frame = nullptr;
    UISprite* icon = nullptr;

    static int32_t Compare(NoticeItem* a, NoticeItem* b);
    float EndTime() { return shownAt + extraTime; }
    // The local y the glide tween reads and writes.
    float GetLocalY();
    void SetLocalY(float y);

    static void DefineClass(ro2ded::ClassBuilder<NoticeItem>& c);
};

// Short notices stacking upwards from the bottom: the newest sits at baseY,
// older ones glide up to make room, and each goes back to the pool after its
// lifetime.
struct NoticeStack : DazazEngine::MonoBehaviour
{
    typedef System::Collections::Generic::Queue<NoticeItem*> ItemQueue;

    static constexpr const char* kNameFormat = "notice{0}";
    static constexpr const char* kLabelPath = "label";
    static constexpr const char* kFramePath = "frame";
    static constexpr const char* kIconPath = "icon";
    static constexpr const char* kRemovedText = "[-]";

    DazazEngine::GameObject* itemPrefab = nullptr;
    ItemQueue* active = ro2ded::New<ItemQueue>();
    ItemQueue* pool = ro2ded::New<ItemQueue>();
    int32_t created = 0;
    float lifetime = 3.0f;
    float baseY = 35.0f;
    int32_t gap = 17;

    bool HasNotices() { return active->get_Count() > 0; }
    void Show(System::String* text, UIAtlas* atlas, System::String* spriteName);
    NoticeItem* TakeItem();
    void Recycle(NoticeItem* item);
    void Update();
    void Nothing() {}

    static void DefineClass(ro2ded::ClassBuilder<NoticeStack>& c);
};
