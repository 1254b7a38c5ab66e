#include "plugins/UIToolkit/UISprite.h"

#include "platform/ro2ded/ClassBuilder.h"
#include "plugins/UIToolkit/UIAtlas.h"
#include "plugins/UIToolkit/UIToolkitConstants.h"

void UISprite::DefineClass(ro2ded::ClassBuilder<UISprite>& c)
{
    c.Name(uitoolkit::kAssembly, "", "UISprite")
        .Parent<UIWidget>()
        .Field("mType", &UISprite::mType, ro2ded::kFieldPrivate)
        .Field("mAtlas", &UISprite::mAtlas, ro2ded::kFieldPrivate)
        .Field("mSpriteName", &UISprite::mSpriteName, ro2ded::kFieldPrivate)
        .Method("get_type", &UISprite::get_type)
        .Method("set_type", &UISprite::set_type)
        .Method("get_atlas", &UISprite::get_atlas)
        .Method("set_atlas", &UISprite::set_atlas)
        .Method("get_spriteName", &UISprite::get_spriteName)
        .Method("set_spriteName", &UISprite::set_spriteName);
}
