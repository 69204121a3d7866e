/*
 * Builds interface trees in code for tests. The free functions create objects in whatever engine
 * they are given, and the fixture wraps them around one engine of its own, whose screen is set
 * before a test body runs. A test makes a canvas, hangs elements below it or below each other,
 * then runs a frame and queries the events object or the rectangles.
 */
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiEvents.h"

namespace engine::uitest {

constexpr float kEps = 1e-3f;

inline void ExpectNear(Vector2 actual, Vector2 expected, float eps = kEps) {
    EXPECT_NEAR(actual.x, expected.x, eps) << "x";
    EXPECT_NEAR(actual.y, expected.y, eps) << "y";
}

inline void ExpectNear(const Vector3& actual, const Vector3& expected, float eps = kEps) {
    EXPECT_NEAR(actual.x, expected.x, eps) << "x";
    EXPECT_NEAR(actual.y, expected.y, eps) << "y";
    EXPECT_NEAR(actual.z, expected.z, eps) << "z";
}

// The defaults pin an element's centre to its parent's centre, so an anchored position of {50, 0}
// puts it 50 units right of that centre.
struct Anchors {
    Vector2 min{0.5f, 0.5f};
    Vector2 max{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
};

// Interface trees built in code, in a given engine.
inline Canvas& MakeCanvas(Engine& engine, const std::string& name,
                          RenderMode mode = RenderMode::ScreenSpaceOverlay, int order = 0) {
    GameObject& object = engine.scene().CreateObject(name);
    object.AddComponent<RectTransform>();
    Canvas& canvas = object.AddComponent<Canvas>();
    canvas.renderMode = mode;
    canvas.sortingOrder = order;
    return canvas;
}

// Any component can be the parent, since only its transform is used; that lets images nest inside
// images.
inline RectTransform& MakeElement(Engine& engine, const std::string& name, Component& parent,
                                  Vector2 anchored, Vector2 size, Anchors anchors = {}) {
    GameObject& object = engine.scene().CreateObject(name, &parent.transform());
    RectTransform& rect = object.AddComponent<RectTransform>();
    rect.Place(anchors.min, anchors.max, size, anchored);
    rect.SetPivot(anchors.pivot);
    // Set again after the pivot, so the position the caller passed is what stands last.
    rect.SetAnchoredPosition(anchored);
    return rect;
}

// An engine with a screen, and helpers that build interface trees in code.
class UiTest : public ::testing::Test {
  protected:
    explicit UiTest(ScreenSize screen = {1080, 1920}) { engine.SetScreen(screen); }

    Canvas& MakeCanvas(const std::string& name, RenderMode mode = RenderMode::ScreenSpaceOverlay,
                       int order = 0) {
        return uitest::MakeCanvas(engine, name, mode, order);
    }

    RectTransform& MakeElement(const std::string& name, Component& parent, Vector2 anchored, Vector2 size,
                               Anchors anchors = {}) {
        return uitest::MakeElement(engine, name, parent, anchored, size, anchors);
    }

    Image& MakeImage(const std::string& name, Component& parent, Vector2 anchored, Vector2 size,
                     Anchors anchors = {}) {
        return MakeElement(name, parent, anchored, size, anchors).gameObject().AddComponent<Image>();
    }

    // The image comes first because raycasts return graphics, and it gives the button an area to
    // hit. Anchors are not offered, so buttons are placed from the parent's centre.
    Button& MakeButton(const std::string& name, Component& parent, Vector2 anchored, Vector2 size) {
        Image& image = MakeImage(name, parent, anchored, size);
        return image.gameObject().AddComponent<Button>();
    }

    UiEvents& ui() { return engine.Get<UiEvents>(); }
    // Advances one frame of a sixtieth of a second.
    void Step() { engine.Frame(1.0f / 60.0f); }

    Engine engine;
};

}  // namespace engine::uitest
