/*
 * Gives a surface its effects and sounds from a shared parameter record, and teaches the asset
 * database to read such records from JSON. The loader must be registered before an asset of this
 * type is loaded. At start a surface then copies the record's single pointers and points into its
 * lists.
 */
#include "src/character/surface.h"

#include <fstream>
#include <sstream>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/scene/asset_database.h"

namespace sortie {

void Surface::Start() {
    TakeParameters();
}

void Surface::TakeParameters() {
    // Without a material the effect and sound fields keep their present values; the grass layer
    // below is applied either way.
    if (Material) {
        Sparks = Material->Sparks;
        Hit = Material->Hit;
        HitAudio = Material->HitAudio;
        // Aliasing pointers: they keep the record alive and name its own lists.
        CharacterFootstepsSounds =
            std::shared_ptr<FootstepSets>(Material, &Material->CharacterFootstepsSounds);
        EnemyFootstepsSounds =
            std::shared_ptr<FootstepSets>(Material, &Material->EnemyFootstepsSounds);
        ShellDropSounds = std::shared_ptr<SoundList>(Material, &Material->ShellDropSounds);
    }
    if (Grass) gameObject().SetLayer(kGrassLayer);
}

void RegisterSurfaceParametersLoader() {
    AssetDatabase& db = AssetDatabase::Global();
    // Keeps the loader already registered for this type, so repeated calls are harmless.
    if (db.HasLoader(SurfaceParameters::kAssetType)) return;
    db.RegisterLoader(
        SurfaceParameters::kAssetType,
        [](const std::string& file, const std::string& path) -> std::shared_ptr<void> {
            std::ifstream in(file, std::ios::binary);
            std::stringstream text;
            text << in.rdbuf();
            // Parsing with exceptions off returns a discarded value on bad syntax. A file that did
            // not open gets the same value, so one check covers both failures.
            Json json =
                in ? Json::parse(text.str(), nullptr, false) : Json(Json::value_t::discarded);
            if (json.is_discarded()) {
                Log::Error(path + ": not a readable JSON file");
                return nullptr;
            }
            auto parameters = std::make_shared<SurfaceParameters>();
            LoadContext ctx;
            ctx.file = path;
            // Assets named inside the record, such as prefabs and clips, are loaded through the
            // same database.
            ctx.loadAsset = [](const std::string& type, const std::string& p) {
                return AssetDatabase::Global().Load(type, p);
            };
            Serde<SurfaceParameters>::Read(json, *parameters, ctx);
            // Field errors are logged but do not fail the load: the record is still returned with
            // whatever was read.
            for (const std::string& e : ctx.errors) Log::Error(e);
            parameters->assetPath = path;
            return parameters;
        });
}

}  // namespace sortie
