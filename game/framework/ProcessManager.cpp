/*
 * Holds the registered phases by identifier and drives the current one: each frame goes to its
 * OnUpdate, and a switch runs LeaveProcess on the old phase before EnterProcess on the new.
 */
#include "game/framework/ProcessManager.h"

#include "engine/core/Log.h"
#include "engine/scene/TypeRegistry.h"

namespace game {

void ProcessManager::OnCreate() {
    SingletonManager<ProcessManager>::OnCreate();
    // Destroy in the base handler doesn't end this one, so a rejected newcomer must return here,
    // its map still absent.
    if (!IsRegistered()) return;
    currentProcess = nullptr;
    processMap.emplace();
}

void ProcessManager::OnFrame() {
    if (currentProcess) currentProcess->OnUpdate(1);
}

void ProcessManager::RegisterProcess(EnumProcess stateId, BaseProcess& t) {
    if (!processMap) return;
    if (!processMap->contains(stateId)) {
        processMap->emplace(stateId, &t);
        return;
    }
    engine::Log::Info("processMap have the same key:" + ToString(stateId));
}

bool ProcessManager::SetCurrentProcess(EnumProcess processId, const std::any& param) {
    if (currentProcess && currentProcess->processID == processId) return false;
    BaseProcess* next = nullptr;
    if (processMap)
        if (auto found = processMap->find(processId); found != processMap->end()) next = found->second.get();
    if (!next) {
        engine::Log::Info("SetCurrentProcess is null:" + ToString(processId));
        return false;
    }
    engine::Log::Info("nextProcess\uFF1A" + next->Description());
    if (currentProcess) currentProcess->LeaveProcess();
    // Set before EnterProcess, so a phase that asks for another switch while entering is itself
    // the one left.
    currentProcess = next;
    next->EnterProcess(param);
    return true;
}

RA_COMPONENT(ProcessManager);

}  // namespace game
