/*
 * Builds an engine that is ready to play but not started, with every check placed ahead of the
 * first write. The scene loads first, because the preference checks and the caller's own check
 * need it; then the store opens, the data folder and analytics sink are set, and the --set-pref
 * values are applied and committed. The second entry point wraps the first and turns its expected
 * refusals into one stderr line and a null result.
 */
#include "app/Session.h"

#include <iostream>

#include "app/OptionChecks.h"
#include "app/PrefChecks.h"
#include "app/Script.h"
#include "engine/platform/Analytics.h"
#include "engine/platform/AppInfo.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/SceneError.h"
#include "engine/scene/SceneLoader.h"

namespace app {

std::unique_ptr<engine::Engine> OpenSession(const Options& options, const std::filesystem::path& assets,
                                            const std::function<void(engine::Scene&)>& checkScene) {
    auto engine = std::make_unique<engine::Engine>(options.seed);
    engine->SetDeveloperMode(options.dev);
    // The scene is checked whole before the store is touched, so a refused scene writes nothing.
    engine::LoadScene(engine->scene(), ScenePath(options.scene, assets), assets / "templates");
    CheckPrefTypes(options.prefs, engine->scene().name());
    // The last built-in check before the store opens; it throws, so a bad value leaves the engine
    // to be destroyed here.
    RefuseUnusablePrefValues(options.prefs, engine->scene().name());
    if (checkScene) checkScene(engine->scene());
    const std::filesystem::path dataDir = options.dataDir.empty() ? DefaultDataDir() : options.dataDir;
    engine->SetPrefs(engine::Prefs::Open(dataDir));
    engine->Get<engine::AppInfo>().SetDataFolder(dataDir);
    // The events file goes in the same folder as the store, so it follows --data-dir too.
    engine->Get<engine::Analytics>().SetSink(
        std::make_unique<engine::JsonLinesAnalyticsSink>(dataDir / engine::Analytics::kFileName));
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
    // One commit after the loop covers the whole set of assignments.
    prefs.Commit();
    return engine;
}

std::unique_ptr<engine::Engine> OpenSessionOrSayWhy(const Options& options,
                                                    const std::filesystem::path& assets,
                                                    const std::function<void(engine::Scene&)>& checkScene) {
    // Only these four refusals become a null result; other exceptions, such as a filesystem error,
    // pass through to the caller.
    try {
        return OpenSession(options, assets, checkScene);
    } catch (const ScriptError& e) {
        std::cerr << "ragdoll-arena: " << e.what() << '\n';
    } catch (const engine::SceneError& e) {
        std::cerr << "ragdoll-arena: " << e.what() << '\n';
    } catch (const OptionError& e) {
        std::cerr << "ragdoll-arena: " << e.what() << '\n';
    } catch (const PrefRefused& e) {
        std::cerr << "ragdoll-arena: --set-pref: " << e.what() << '\n';
    }
    return nullptr;
}

}  // namespace app
