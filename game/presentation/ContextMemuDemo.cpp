/*
 * Polls two keys in developer mode and runs a blend-shape command for each; both commands report
 * through the toast, and Test also logs. The commands themselves do not check the mode.
 */
#include "game/presentation/ContextMemuDemo.h"

#include <string>

#include "engine/animation/SkinnedMeshRenderer.h"
#include "engine/core/Compat.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/tween/TweenShortcuts.h"
#include "game/presentation/DevToast.h"

namespace game {

namespace {
// The shortest text that reads back as the same float: 0, 37.5, 100.
std::string FloatText(float value) {
    char buffer[32];
    // The returned pointer marks the end of the text, so the string is built from that range and
    // needs no terminator.
    const auto end = compat::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    return std::string(buffer, end);
}
}  // namespace

void ContextMemuDemo::OnFrame() {
    engine::Engine& engine = scene().engine();
    if (!engine.developerMode()) return;
    if (engine.input().GetKeyDown("t")) Test();
    if (engine.input().GetKeyDown("b")) Happy();
}

void ContextMemuDemo::Test() {
    engine::SkinnedMeshRenderer& mesh = *skinnedMesh;
    const std::string first = FloatText(mesh.GetBlendShapeWeight(0));
    const std::string second = FloatText(mesh.GetBlendShapeWeight(1));
    engine::Log::Info("Test" + first);
    engine::Log::Info("Test" + second);
    DevToast::Show("face blend shapes 0 and 1: " + first + ", " + second);
}

void ContextMemuDemo::Happy() {
    // The tween outlives this call, so its callback holds its own Ref and tests it at each step:
    // the mesh may be gone before the 1.5 s are over.
    engine::Ref<engine::SkinnedMeshRenderer> mesh = skinnedMesh;
    engine::TweenFromTo(0.0f, 100.0f, kHappySeconds, [mesh](float value) {
        if (mesh) mesh->SetBlendShapeWeight(0, value);
    }).SetTarget(*this);
    DevToast::Show("happy blend shape 0 to 100 in 1.5 s");
}

RA_COMPONENT(ContextMemuDemo);

}  // namespace game
