#include "app/Session.h"

#include "app/PrefChecks.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/SceneLoader.h"

namespace app {

std::unique_ptr<engine::Engine> OpenSession(const Options& options, const std::filesystem::path& assets) {
    auto engine = std::make_unique<engine::Engine>(options.seed);
    engine->SetDeveloperMode(options.dev);
    // The scene is checked whole before the store is touched, so a refused scene writes nothing.
    engine::LoadScene(engine->scene(), ScenePath(options.scene, assets), assets / "templates");
    RefuseUnusablePrefValues(options.prefs, engine->scene().name());
    engine->SetPrefs(engine::Prefs::Open(options.dataDir.empty() ? DefaultDataDir() : options.dataDir));
    engine::Prefs& prefs = engine->prefs();
    for (const auto& pref : options.prefs) {
        switch (pref.type) {
            case PrefAssignment::Type::Int:
                prefs.SetInt(pref.key, pref.i);
                break;
            case PrefAssignment::Type::Float:
                prefs.SetFloat(pref.key, pref.f);
                break;
            case PrefAssignment::Type::String:
                prefs.SetString(pref.key, pref.s);
                break;
        }
    }
    prefs.Commit();
    return engine;
}

}  // namespace app
