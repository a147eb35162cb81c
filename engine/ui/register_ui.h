#pragma once
// Registers every UI component type with the type registry, so that scene and prefab files
// can describe UI, and loads the UI's asset types by name for the asset database.
#include <memory>
#include <string>

namespace sortie::ui {

// Idempotent. Type names: RectTransform, Canvas, CanvasScaler, GraphicRaycaster,
// CanvasRenderer, CanvasGroup, RectMask2D, Image, RawImage, Text, Outline, LayoutElement,
// HorizontalLayoutGroup, VerticalLayoutGroup, GridLayoutGroup, ContentSizeFitter,
// AspectRatioFitter, Selectable, Button, Toggle, ToggleGroup, Dropdown, InputField,
// ScrollRect, EventTrigger, RaycastMask, UIAnimation.
void RegisterUITypes();

// Loads a UI asset by type name ("Sprite", "UiTexture", "Font") and content path; null for
// other types. Missing files give placeholders (see LoadSprite, LoadTexture, Font::Load).
std::shared_ptr<void> LoadUiAsset(const std::string& type, const std::string& path);

}  // namespace sortie::ui
