// Canvases walk their tree only when something the walk reads changed. Each case makes one kind of
// change to two copies of the same interface: one refreshed as the game does, the other walked in
// full at every frame. Both must then agree to the bit, also after a later resize, which moves
// every element by what it recorded at its last layout and so shows up bookkeeping left stale.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "engine/camera/Camera.h"
#include "engine/core/Engine.h"
#include "engine/scene/Instantiate.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "tests/engine/ui/UiFixture.h"

namespace engine {
namespace {

using uitest::Anchors;

// An overlay canvas with nested panels, a grid of labelled cells and a nested canvas; a camera
// canvas beside it; an element outside any canvas.
struct Interface {
    // `everything`: every frame marks every canvas first, as if it changed the whole tree.
    explicit Interface(bool everything) : everything(everything) {
        engine.SetScreen({540, 1200});
        Scene& scene = engine.scene();
        canvas = &MakeCanvas("Canvas", RenderMode::ScreenSpaceOverlay);
        // Stretched to the canvas less an inset, so a new canvas size changes the panel and what
        // hangs on it.
        panel = &Element("Panel", *canvas, {10, 20}, {-100, -200}, {{0, 0}, {1, 1}, {0.5f, 0.5f}});
        left = &Element("Left", *panel, {120, 0}, {200, 300}, {{0, 0.5f}, {0, 0.5f}, {0.5f, 0.5f}});
        right = &Element("Right", *panel, {-10, -10}, {300, 200}, {{1, 1}, {1, 1}, {1, 1}});
        fill = &Element("Fill", *left, {0, 0}, {-20, -20}, {{0, 0}, {1, 1}, {0.5f, 0.5f}});
        // Hangs on the right edge of a stretched element: when Left changes size, Fill does too,
        // and this one moves two levels below the change.
        Element("Inner", *fill, {-5, 0}, {10, 10}, {{1, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}});
        icon = &Element("Icon", *right, {-15, -15}, {20, 20}, {{1, 1}, {1, 1}, {0.5f, 0.5f}});

        RectTransform& gridRect = Element("Grid", *panel, {30, -40}, {500, 300}, {{0, 1}, {0, 1}, {0, 1}});
        grid = &gridRect.gameObject().AddComponent<GridLayoutGroup>();
        grid->cellSize = {100, 50};
        grid->spacing = {10, 5};
        grid->constraint = GridConstraint::FixedColumnCount;
        grid->constraintCount = 3;
        for (int i = 0; i < 5; ++i) {
            // The 5 x 5 given here is replaced by the grid's 100 x 50, and the stretched label, 4
            // units smaller, then becomes 96 x 46. Three columns put the five cells in two rows.
            cells.push_back(&Element("Cell" + std::to_string(i), gridRect, {0, 0}, {5, 5}));
            Element("Label", *cells.back(), {0, 0}, {-4, -4}, {{0, 0}, {1, 1}, {0.5f, 0.5f}});
        }

        GameObject& nestedObject = scene.CreateObject("Nested", &panel->transform());
        RectTransform& nestedRect = nestedObject.AddComponent<RectTransform>();
        nestedRect.Place({1, 0}, {1, 0}, {160, 90}, {-100, 60});
        nested = &nestedObject.AddComponent<Canvas>();
        Element("Badge", nestedRect, {-8, -8}, {16, 16}, {{1, 1}, {1, 1}, {0.5f, 0.5f}});

        // Without a rect transform of its own: its child is measured from an empty rect.
        holder = &scene.CreateObject("Holder", &panel->transform());
        // Anchored to the top right corner, so it depends on the parent's rect once
        // RectTransformAddedToAPlainParent gives the holder one.
        Element("Held", holder->transform(), {4, 6}, {30, 30}, {{1, 1}, {1, 1}, {0.5f, 0.5f}});

        eye = &scene.CreateObject("Eye");
        eye->AddComponent<Camera>();
        eye->transform().SetPosition({0, 1, -10});
        cameraCanvas = &MakeCanvas("CameraCanvas", RenderMode::ScreenSpaceCamera);
        cameraCanvas->worldCamera = eye;
        cameraCanvas->planeDistance = 5;
        Element("Hint", *cameraCanvas, {40, 30}, {80, 60}, {{0, 0}, {0, 0}, {0.5f, 0.5f}});

        // A second overlay root whose rect as an element would differ from its rect as a root.
        side = &MakeCanvas("Side", RenderMode::ScreenSpaceOverlay);
        // RootCanvasNestedForAFrame relies on these stretched anchors: under Panel they would give
        // the panel's size, while for a root the screen decides.
        side->GetComponent<RectTransform>()->SetAnchorMin({0, 0});
        side->GetComponent<RectTransform>()->SetAnchorMax({1, 1});
        Element("Edge", *side, {-30, 0}, {60, 100}, {{1, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}});

        GameObject& loose = scene.CreateObject("Loose");
        outside = &loose.AddComponent<RectTransform>();
        outside->SetSizeDelta({50, 50});
        Element("Mark", *outside, {5, 5}, {10, 10}, {{0, 0}, {0, 0}, {0.5f, 0.5f}});
    }

    Canvas& MakeCanvas(const std::string& name, RenderMode mode) {
        return uitest::MakeCanvas(engine, name, mode);
    }

    RectTransform& Element(const std::string& name, Component& parent, Vector2 anchored, Vector2 size,
                           Anchors anchors = {}) {
        return uitest::MakeElement(engine, name, parent, anchored, size, anchors);
    }

    std::vector<Canvas*> Canvases() {
        std::vector<Canvas*> all;
        engine.scene().ForEachObject([&](GameObject& object) { object.GetComponents(all); });
        return all;
    }

    // Walks made by every canvas so far.
    int Passes() {
        // A running total over the canvases alive now, so callers compare two readings. None of
        // the cases destroys a canvas, which would take its passes out of the sum.
        int passes = 0;
        for (const Canvas* c : Canvases()) passes += c->layoutPasses();
        return passes;
    }

    void Frame() {
        // Marking comes before the frame, so the refresh inside it finds the canvases changed and
        // walks their trees in full.
        if (everything)
            for (Canvas* c : Canvases()) Canvas::LayoutChanged(c->gameObject());
        engine.Frame(1.0f / 60);
    }

    // Every object's local pose and every rect, to the bit.
    std::vector<std::string> State() {
        // %a prints the exact value of a float in hexadecimal, so equal text means equal values,
        // where %f would round small differences away. Lines follow the scene's object order,
        // which is the same in both copies as long as they are built and changed alike.
        std::vector<std::string> lines;
        engine.scene().ForEachObject([&](GameObject& object) {
            const Transform& t = object.transform();
            const Vector3& p = t.localPosition();
            const Quaternion& q = t.localRotation();
            const Vector3& s = t.localScale();
            char line[512];
            // n is the length of the pose part; an element with a rect appends its numbers from
            // there, while plain objects such as Holder and Eye keep the pose alone.
            int n = std::snprintf(line, sizeof line, "%s p %a %a %a q %a %a %a %a s %a %a %a",
                                  object.Path().c_str(), p.x, p.y, p.z, q.x, q.y, q.z, q.w, s.x, s.y, s.z);
            if (const auto* rect = object.GetComponent<RectTransform>()) {
                const Rect r = rect->rect();
                const Vector2 a = rect->anchoredPosition();
                const Vector2 d = rect->sizeDelta();
                std::snprintf(line + n, sizeof line - size_t(n),
                              " rect %a %a %a %a anchored %a %a size %a %a", r.min.x, r.min.y, r.size.x,
                              r.size.y, a.x, a.y, d.x, d.y);
            }
            lines.emplace_back(line);
        });
        return lines;
    }

    const bool everything;
    // Each copy has an engine of its own, so the two share no screen, scene or frame count. The
    // pointers below lead into this engine's scene; after RectTransformRemoved or
    // GridCellDestroyed, `fill` or cells[0] no longer names a live object, and the test goes on
    // using only `panel`.
    Engine engine;
    Canvas* canvas = nullptr;
    Canvas* nested = nullptr;
    Canvas* cameraCanvas = nullptr;
    Canvas* side = nullptr;
    RectTransform* panel = nullptr;
    RectTransform* left = nullptr;
    RectTransform* right = nullptr;
    RectTransform* fill = nullptr;
    RectTransform* icon = nullptr;
    RectTransform* outside = nullptr;
    GridLayoutGroup* grid = nullptr;
    std::vector<RectTransform*> cells;
    GameObject* holder = nullptr;
    GameObject* eye = nullptr;
};

struct ChangeCase {
    const char* name;
    std::function<void(Interface&)> change;
    bool walks;  // whether the change needs a walk over a tree
};

// Compares line by line, so a failure names the object by its path. The size check returns first
// when the counts differ, which keeps b[i] in range.
void ExpectSameState(Interface& incremental, Interface& full) {
    const std::vector<std::string> a = incremental.State(), b = full.State();
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i], b[i]);
}

class LayoutInvalidation : public ::testing::TestWithParam<ChangeCase> {};

// Runs both copies in step: settle, check that an idle frame walks nothing, change, compare, check
// idleness again, then resize and compare once more.
TEST_P(LayoutInvalidation, WalksOnlyWhenNeededAndMatchesAFullLayout) {
    const ChangeCase& c = GetParam();
    Interface incremental(false), full(true);
    for (int i = 0; i < 2; ++i) {
        incremental.Frame();
        full.Frame();
    }
    const int settled = incremental.Passes();
    incremental.Frame();
    full.Frame();
    EXPECT_EQ(incremental.Passes(), settled) << "a frame without changes walked a tree";

    c.change(incremental);
    c.change(full);
    // Two frames: a removal takes effect at the end of the first.
    for (int i = 0; i < 2; ++i) {
        incremental.Frame();
        full.Frame();
    }
    // Checks both directions: a needed walk that is missing fails, and so does a walk for a change
    // that should be handled without one.
    EXPECT_EQ(incremental.Passes() > settled, c.walks);
    ExpectSameState(incremental, full);

    const int changed = incremental.Passes();
    incremental.Frame();
    full.Frame();
    EXPECT_EQ(incremental.Passes(), changed) << "still walking after the change was laid out";

    // Changes both the screen, from 540 x 1200 to 720 x 1280, and the panel's inset. The setter
    // lays out at once and the frame then walks, so both ways of updating start from the records
    // left by the change.
    for (Interface* ui : {&incremental, &full}) {
        ui->engine.SetScreen({720, 1280});
        ui->panel->SetSizeDelta({-60, -300});
        ui->Frame();
    }
    ExpectSameState(incremental, full);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, LayoutInvalidation,
    ::testing::Values(
        ChangeCase{"Nothing", [](Interface&) {}, false},
        // Moves are the element's own: the layout keeps the anchored position they leave.
        ChangeCase{
            "AnchoredPositionTweened",
            [](Interface& ui) { ui.icon->SetAnchoredPosition(ui.icon->anchoredPosition() + Vector2(3, 4)); },
            false},
        ChangeCase{"TransformMovedByCode",
                   [](Interface& ui) {
                       // State prints z as well, so the 9 has to come through the refresh, not
                       // only the offset in the plane.
                       ui.left->transform().SetLocalPosition({7, 8, 9});
                   },
                   false},
        ChangeCase{"CanvasMovedByCode",
                   [](Interface& ui) {
                       ui.canvas->transform().SetPosition({1, 2, 3});
                   },
                   false},
        ChangeCase{"CanvasSizeSet",
                   [](Interface& ui) {
                       ui.canvas->GetComponent<RectTransform>()->SetSizeDelta({10, 10});
                   },
                   false},
        ChangeCase{"CameraZooms", [](Interface& ui) { ui.eye->GetComponent<Camera>()->fieldOfView = 40; },
                   false},
        ChangeCase{"CameraCanvasCloser", [](Interface& ui) { ui.cameraCanvas->planeDistance = 7; }, false},
        ChangeCase{"CameraMoves",
                   [](Interface& ui) {
                       // State holds local poses: elements under the camera canvas keep theirs
                       // when the camera moves, and only the root's pose has to follow.
                       ui.eye->transform().SetPosition({2, 3, -12});
                   },
                   false},
        ChangeCase{"ElementHidden", [](Interface& ui) { ui.left->gameObject().SetActive(false); }, false},
        // Setters lay out what they change at once.
        ChangeCase{"SizeSet",
                   [](Interface& ui) {
                       // Left grows from 200 x 300, and Fill, inset by 20, must come out at 240 x
                       // 320 without waiting for a walk.
                       ui.left->SetSizeDelta({260, 340});
                   },
                   false},
        ChangeCase{"AnchorsSet",
                   [](Interface& ui) {
                       // Fill now starts a quarter across and a tenth up Left, and Inner, halfway
                       // up its right edge, has to follow the new rect.
                       ui.fill->SetAnchorMin({0.25f, 0.1f});
                   },
                   false},
        ChangeCase{"PivotSet",
                   [](Interface& ui) {
                       // Icon hangs on the top right corner of Right, which is 300 x 200. With the
                       // pivot at (1, 1) that corner is local (0, 0) and the icon sits at (-15,
                       // -15); with (0, 0.5) the corner is (300, 100) and the icon moves to (285,
                       // 85).
                       ui.right->SetPivot({0, 0.5f});
                   },
                   false},
        ChangeCase{"WidthSet", [](Interface& ui) { ui.panel->SetWidth(333); }, false},
        // Grids are arranged at every refresh.
        ChangeCase{"GridCellHidden", [](Interface& ui) { ui.cells[1]->gameObject().SetActive(false); },
                   false},
        ChangeCase{"GridSettings",
                   [](Interface& ui) {
                       ui.grid->cellSize = {120, 40};
                   },
                   false},
        ChangeCase{"GridCellMovedByCode",
                   [](Interface& ui) {
                       // The grid sets the places of its cells, so this one is overwritten at the
                       // next refresh.
                       ui.cells[2]->transform().SetLocalPosition({-50, 60, 0});
                   },
                   false},
        ChangeCase{"GridCellsReordered", [](Interface& ui) { ui.cells[0]->transform().SetSiblingIndex(3); },
                   false},
        ChangeCase{"GridDisabledAndResized",
                   [](Interface& ui) {
                       // Switched off first; an active grid would set the cell back to its own
                       // cell size at the refresh.
                       ui.grid->SetEnabled(false);
                       ui.cells[3]->SetSizeDelta({70, 70});
                   },
                   false},
        // What the walk reads of the root.
        ChangeCase{"ScreenResized",
                   [](Interface& ui) {
                       ui.engine.SetScreen({600, 1000});
                   },
                   true},
        ChangeCase{"MatchHeight", [](Interface& ui) { ui.canvas->matchWidthOrHeight = 1; }, true},
        ChangeCase{"ReferenceResolution",
                   [](Interface& ui) {
                       ui.canvas->referenceResolution = {720, 1280};
                   },
                   true},
        ChangeCase{"RenderModeWorld", [](Interface& ui) { ui.canvas->renderMode = RenderMode::WorldSpace; },
                   true},
        // Changes of the tree.
        ChangeCase{"ReparentedWithin",
                   [](Interface& ui) { ui.icon->transform().SetParent(&ui.fill->transform()); }, true},
        ChangeCase{"ReparentedIn",
                   [](Interface& ui) { ui.outside->transform().SetParent(&ui.right->transform()); }, true},
        ChangeCase{"ReparentedOutOfTheGrid",
                   [](Interface& ui) { ui.cells[1]->transform().SetParent(&ui.panel->transform()); }, true},
        ChangeCase{"NestedCanvasTakenOut", [](Interface& ui) { ui.nested->transform().SetParent(nullptr); },
                   true},
        ChangeCase{"RootCanvasNestedForAFrame",
                   [](Interface& ui) {
                       ui.side->transform().SetParent(&ui.panel->transform());
                       // A frame has to run here so that the canvas is laid out as an element; two
                       // reparents in a row would leave nothing to undo.
                       ui.Frame();
                       // As a root again it must get its rect from the screen and drop the one
                       // measured in Panel.
                       ui.side->transform().SetParent(nullptr);
                   },
                   true},
        ChangeCase{"ElementAdded",
                   [](Interface& ui) {
                       // The object enters the tree without a rect and gains it in the next line,
                       // so adding the component has to count as a change too.
                       GameObject& object = ui.engine.scene().CreateObject("Added", &ui.left->transform());
                       object.AddComponent<RectTransform>().SetSizeDelta({30, 30});
                   },
                   true},
        ChangeCase{"RectTransformAddedToAPlainParent",
                   [](Interface& ui) { ui.holder->AddComponent<RectTransform>(); }, true},
        ChangeCase{"ElementCloned",
                   [](Interface& ui) { Instantiate(ui.icon->gameObject(), &ui.fill->transform()); }, true},
        ChangeCase{"RectTransformRemoved", [](Interface& ui) { ui.engine.scene().Destroy(*ui.fill); }, true},
        ChangeCase{"GridCellDestroyed",
                   [](Interface& ui) { ui.engine.scene().Destroy(ui.cells[0]->gameObject()); }, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace engine
