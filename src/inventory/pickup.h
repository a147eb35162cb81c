#pragma once
// PickUp: an item lying in the level that a character collects: a health kit, an ammunition
// kit or a weapon. It is collected by walking into its trigger box (Collider) or by looking
// at it within reach and pressing the pick-up control (Raycast). Kits join the collector's
// inventory and the item disappears; a weapon item becomes a carried weapon in its slot.
//
// An item carries a rigid body and a solid box collider besides this component; a weapon
// item is a whole weapon object whose WeaponController stays disabled while it lies here.
#include <memory>
#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/physics/box_collider.h"
#include "engine/ui/sprite.h"

namespace sortie {

class Controller;
class InventoryManager;

class PickUp final : public Behaviour {
public:
    static constexpr const char* kTypeName = "PickUp";
    enum class TypeOfPickUp { Health = 0, Ammo = 1, Weapon = 2 };
    enum class PickUpMethod { Collider = 0, Raycast = 1 };
    static constexpr int kFirstSlot = 1, kLastSlot = 8;  // Slots counts from 1
    static constexpr float kDefaultReach = 10;           // metres

    int health_add = 20;  // health a health kit from this item restores
    int ammo_add = 20;    // rounds an ammunition kit from this item adds
    std::string ammoType;  // ammunition item: the type it fits; "" fits every weapon
    std::string pickUpId;  // the item's identifier, equal on every client
    std::shared_ptr<ui::Texture> KitImage;  // the kit's icon in the inventory wheel
    PickUpMethod Method = PickUpMethod::Collider;
    TypeOfPickUp PickUpType = TypeOfPickUp::Health;
    std::shared_ptr<AudioClip> PickUpAudio;  // played on the collector when a kit is taken
    Vec3 ColliderSize{1};                    // metres: the Collider method's trigger box
    int distance = 10;                       // metres: the Raycast method's reach
    int Slots = 1;                           // a weapon item's inventory slot, 1..8
    Ref<BoxCollider> pickUpArea;             // the trigger box, made at activation
    Ref<GameObject> target;                  // the collecting character

    // The item lies as a physical body: not kinematic, gravity on, its own box solid; the
    // Collider method gets its trigger box once.
    void OnEnable() override;

    // Gives the item to `character` (nothing without a Controller on it). A weapon item
    // whose Slots is outside 1..8, or an item of no known type, is left where it is with an
    // error naming the field.
    void PickUpObject(GameObject& character);
    // Stores this weapon item in `slot` (0..7) of `inventory`: a new entry that takes the
    // reserve kits of its ammunition type, made the slot's current one; taken into the hands
    // when the character carried no weapon or the slot is current, else put away.
    void PlaceWeaponInInventory(int slot, InventoryManager& inventory, Controller& character);

    template <class V>
    void Visit(V& v) {
        v("health_add", health_add);
        v("ammo_add", ammo_add);
        v("ammoType", ammoType);
        v("pickUpId", pickUpId);
        v("KitImage", KitImage);
        v("Method", Method);
        v("PickUpType", PickUpType);
        v("PickUpAudio", PickUpAudio);
        v("ColliderSize", ColliderSize);
        v("distance", distance);
        v("Slots", Slots);
        v("pickUpArea", pickUpArea);
        v("target", target);
    }

private:
    void GiveWeapon(GameObject& character, Controller& controller, InventoryManager& inventory);
    void GiveAmmo(GameObject& character, InventoryManager& inventory);
    void GiveHealth(GameObject& character, InventoryManager& inventory);
};

}  // namespace sortie
