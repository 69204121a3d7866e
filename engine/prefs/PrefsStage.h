#pragma once
#include <memory>

#include "engine/core/Subsystem.h"
#include "engine/prefs/Prefs.h"

namespace engine {

// The engine's preferences store, at the frame's edge: the frame's changes go to the store's writer
// when the frame ends, after every other subsystem has ended it. Destroyed last, it commits
// everything. Engine::prefs() and Engine::SetPrefs() reach it.
class PrefsStage : public Subsystem {
  public:
    explicit PrefsStage(Engine&) : prefs_(Prefs::InMemory()) {}
    bool AtFrameEdge() const override { return true; }
    void EndFrame() override { prefs_->Submit(); }

    Prefs& prefs() { return *prefs_; }
    void Set(std::unique_ptr<Prefs> prefs) { prefs_ = std::move(prefs); }

  private:
    std::unique_ptr<Prefs> prefs_;
};

}  // namespace engine
