#pragma once
// WeaponsHelper::CanAim: whether a character may aim now. The bare hands ask it before they
// zoom the camera; the weapons ask it before they aim.
namespace sortie {
class Controller;
}

namespace sortie::WeaponsHelper {

// True for a remote copy's weapon (it follows its owner); otherwise false in the top-down
// view or while the character is paused, else true unless the camera rig's Occlusion flag is
// set. A character without a rig has nothing to refuse it.
bool CanAim(bool isMultiplayerWeapon, const Controller& controller);

}  // namespace sortie::WeaponsHelper
