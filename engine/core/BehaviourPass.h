#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"

namespace engine {

// The behaviours one per-frame pass calls, in creation order: every enabled one, less those whose
// handler for the pass turned out to be the empty default. The scene adds and removes behaviours
// as they are enabled and disabled, also while the pass runs; the pass then goes on after the
// behaviour it called last, so it sees the list as it is at each step, as a walk over every
// behaviour that checked each in turn would.
class BehaviourPass {
  public:
    explicit BehaviourPass(std::uint8_t pass) : pass_(pass) {}

    // Nothing happens for a listed behaviour, or one whose handler is the empty default.
    void Add(Behaviour& behaviour);
    void Remove(Behaviour& behaviour);

    // `call(behaviour)` for each listed behaviour created before `createdBefore`, in order.
    template <class Call>
    void Run(std::uint64_t createdBefore, Call call);

  private:
    // The index of the first behaviour created after `order`.
    std::size_t After(std::uint64_t order) const;

    std::uint8_t pass_;
    std::vector<Behaviour*> list_;  // by creation order
    std::uint64_t changes_ = 0;     // adds and removes so far, so a running pass can notice them
};

template <class Call>
void BehaviourPass::Run(std::uint64_t createdBefore, Call call) {
    for (std::size_t i = 0; i < list_.size();) {
        Behaviour& behaviour = *list_[i];
        const std::uint64_t order = behaviour.order_;
        if (order >= createdBefore) break;
        const std::uint64_t seen = changes_;
        call(behaviour);
        // Destruction waits for the end of the frame, so the behaviour is still there.
        if (behaviour.idlePasses_ & pass_) Remove(behaviour);
        i = changes_ == seen ? i + 1 : After(order);
    }
}

}  // namespace engine
