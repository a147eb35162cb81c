/*
 * Makes the UI's component types known to the global type registry, and turns an asset type name
 * and a path into a loaded asset. RegisterUITypes passes its components through Reg, apart from
 * RectTransform, which needs an extra argument. LoadUiAsset does not depend on that registration:
 * it compares the name with the asset classes' own constants and hands the path to the matching
 * loader.
 */
#include "engine/ui/register_ui.h"

#include "engine/core/type_registry.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/event_trigger.h"
#include "engine/ui/font.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/layout.h"
#include "engine/ui/outline.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/raycast_mask.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_animation.h"

namespace sortie::ui {
namespace {
template <class T>
void Reg(TypeRegistry& r) {
    // T must declare kTypeName, so the registered name is kept beside the class and a rename there
    // changes it here too.
    r.Register<T>(T::kTypeName);
}
}  // namespace

void RegisterUITypes() {
    TypeRegistry& r = TypeRegistry::Global();
    // Layout before the controls that read it; the order has no other meaning.
    r.Register<RectTransform>(RectTransform::kTypeName, -100);
    Reg<Canvas>(r);
    Reg<CanvasScaler>(r);
    Reg<GraphicRaycaster>(r);
    Reg<CanvasRenderer>(r);
    Reg<CanvasGroup>(r);
    Reg<RectMask2D>(r);
    Reg<Image>(r);
    Reg<RawImage>(r);
    Reg<Text>(r);
    Reg<Outline>(r);
    Reg<LayoutElement>(r);
    Reg<HorizontalLayoutGroup>(r);
    Reg<VerticalLayoutGroup>(r);
    Reg<GridLayoutGroup>(r);
    Reg<ContentSizeFitter>(r);
    Reg<AspectRatioFitter>(r);
    Reg<Selectable>(r);
    Reg<Button>(r);
    Reg<Toggle>(r);
    Reg<ToggleGroup>(r);
    Reg<Dropdown>(r);
    Reg<InputField>(r);
    Reg<ScrollRect>(r);
    Reg<EventTrigger>(r);
    Reg<RaycastMask>(r);
    Reg<Animation>(r);
}

// The returned pointer has lost its type, so the caller must cast it back to the type it named.
std::shared_ptr<void> LoadUiAsset(const std::string& type, const std::string& path) {
    if (type == Sprite::kAssetType) return LoadSprite(path);
    if (type == Texture::kAssetType) return LoadTexture(path);
    if (type == Font::kAssetType) return Font::Load(path);
    return nullptr;
}

}  // namespace sortie::ui
