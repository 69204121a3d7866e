#pragma once
#include <any>
#include <map>
#include <optional>

#include "game/framework/BaseProcess.h"
#include "game/framework/SingletonManager.h"

namespace game {

// Switches between the game phases. Phases register when first started, so a switch asked for
// during any creation handler finds none. The game itself defines no phase and asks for no switch;
// scenes may.
class ProcessManager : public SingletonManager<ProcessManager> {
  public:
    // Absent until the creation handler has run: registrations before it are ignored.
    std::optional<std::map<EnumProcess, engine::Ref<BaseProcess>>> processMap;
    engine::Ref<BaseProcess> currentProcess;

    void OnCreate() override;
    void OnFrame() override;

    // Keeps the first phase of an identifier; a second one is refused with a log line.
    void RegisterProcess(EnumProcess stateId, BaseProcess& t);
    // False (and nothing happens) when `processId` is the live current phase or is not registered;
    // otherwise leaves the current phase, enters the new one and returns true.
    bool SetCurrentProcess(EnumProcess processId, const std::any& param = {});
};

}  // namespace game
