/*
 * Counts frames and sums their real time until a countdown runs out, then writes the average and
 * starts a new window.
 */
#include "game/presentation/FPS.h"

#include <cstdio>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/ui/Text.h"

namespace game {

void FPS::OnCreate() {
    if (!scene().engine().developerMode() && fpsText) fpsText->gameObject().SetActive(false);
}

void FPS::OnFrame() {
    if (!fpsText || !isShowFPS || !scene().engine().developerMode()) return;
    const float dt = scene().engine().time().unscaledDeltaTime;
    // The countdown starts at 0, so the first counted frame refreshes the text at once.
    leftTime -= dt;
    accumTime += dt;
    ++framesCount;
    if (leftTime > 0) return;
    char line[32];
    // 30 frames in 0.5 s print "FPS: 60"; a window of no length prints 0 instead of dividing by
    // zero.
    std::snprintf(line, sizeof line, "FPS: %.0f", accumTime > 0 ? framesCount / accumTime : 0.0f);
    fpsText->text.assign(line);  // into the text's own buffer: a refresh allocates nothing
    leftTime = updateTimeT;
    framesCount = 0;
    accumTime = 0;
}

RA_COMPONENT(FPS);

}  // namespace game
