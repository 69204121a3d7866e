/*
 * Keeps one pass's behaviours sorted by creation order and mirrors membership in a bit on each
 * behaviour, so repeated adds and removes return early. Each real change bumps a counter, which
 * tells a running pass to look up its place again.
 */
#include "engine/core/BehaviourPass.h"

#include <algorithm>

namespace engine {

void BehaviourPass::Add(Behaviour& behaviour) {
    if ((behaviour.listedIn_ | behaviour.idlePasses_) & pass_) return;
    behaviour.listedIn_ |= pass_;
    ++changes_;
    // Usually the newest: it goes last.
    if (list_.empty() || list_.back()->order_ < behaviour.order_)
        list_.push_back(&behaviour);
    else
        list_.insert(list_.begin() + static_cast<std::ptrdiff_t>(After(behaviour.order_)), &behaviour);
}

void BehaviourPass::Remove(Behaviour& behaviour) {
    if (!(behaviour.listedIn_ & pass_)) return;
    behaviour.listedIn_ &= static_cast<std::uint8_t>(~pass_);
    ++changes_;
    // After gives the slot past this behaviour: among orders 3, 5, 9, After(5) is 2, so 5 sits at
    // 1.
    const std::size_t at = After(behaviour.order_) - 1;
    list_.erase(list_.begin() + static_cast<std::ptrdiff_t>(at));
}

std::size_t BehaviourPass::After(std::uint64_t order) const {
    const auto it = std::upper_bound(list_.begin(), list_.end(), order,
                                     [](std::uint64_t o, const Behaviour* b) { return o < b->order_; });
    return static_cast<std::size_t>(it - list_.begin());
}

}  // namespace engine
