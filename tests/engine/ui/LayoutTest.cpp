/*
 * Checks the arithmetic of the interface layout with worked positions: how anchors, pivot and size
 * place an element in its parent, how a canvas scales to the screen, and how a grid fills its
 * cells. Tests build small trees in an engine and then read rects and positions back. Setters on
 * an element take effect at once, while a changed screen or grid setting reaches the elements in
 * the next frame. The middle tests cover what must survive a resize, a new parent, a clone or a
 * scene file.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/scene/Instantiate.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/ui/GridLayoutGroup.h"
#include "tests/engine/ui/UiFixture.h"

namespace engine::uitest {
namespace {

// ---- anchors, pivot and size against a 400 x 200 parent centred on its pivot

struct LayoutCase {
    const char* name;
    Anchors anchors;
    // Added to the span between the anchors; with both anchors at one point it is the size itself.
    Vector2 sizeDelta;
    // Offset of the pivot from the matching point between the anchors, not from the parent's
    // centre.
    Vector2 anchored;
    Rect rect;              // own local space
    Vector2 localPosition;  // in the parent, whose rect runs from (-200, -100) to (200, 100)
};

class RectLayout : public UiTest, public ::testing::WithParamInterface<LayoutCase> {};

// No canvas and no frame take part, so the setters alone must give the result. StretchInset: 400 -
// 40 by 200 - 20 is 360 x 180, the centred pivot puts the rect's minimum at (-180, -90), and the
// place is the middle of the anchors plus (5, 0).
TEST_P(RectLayout, AnchorsPivotAndSizeGiveTheRectAndThePlace) {
    const LayoutCase& c = GetParam();
    GameObject& parentObject = engine.scene().CreateObject("Parent");
    RectTransform& parent = parentObject.AddComponent<RectTransform>();
    parent.SetSizeDelta({400, 200});

    RectTransform& rect = MakeElement("Child", parent, c.anchored, c.sizeDelta, c.anchors);

    ExpectNear(rect.rect().min, c.rect.min);
    ExpectNear(rect.rect().size, c.rect.size);
    ExpectNear(Vector2(rect.transform().localPosition()), c.localPosition);
    ExpectNear(rect.anchoredPosition(), c.anchored);
    // The world corners follow the parent's pose.
    parent.transform().SetPosition({1000, 0, 0});
    const auto corners = rect.WorldCorners();
    ExpectNear(corners[0],
               Vector3(1000 + c.localPosition.x + c.rect.min.x, c.localPosition.y + c.rect.min.y, 0));
    ExpectNear(corners[2],
               Vector3(1000 + c.localPosition.x + c.rect.max().x, c.localPosition.y + c.rect.max().y, 0));
}

// TopLeftPivotTopLeft: the anchor is the parent's corner (-200, 100), adding (10, -10) makes
// (-190, 90), and a pivot at the top left lets the 80 x 40 rect hang below it from (0, -40).
// TopBand stretches in x only: 400 - 20 is 380 wide, while the height is the plain 60.
INSTANTIATE_TEST_SUITE_P(
    Cases, RectLayout,
    ::testing::Values(
        LayoutCase{"Centre", {}, {100, 50}, {10, 20}, {{-50, -25}, {100, 50}}, {10, 20}},
        LayoutCase{"StretchFull",
                   {{0, 0}, {1, 1}, {0.5f, 0.5f}},
                   {0, 0},
                   {0, 0},
                   {{-200, -100}, {400, 200}},
                   {0, 0}},
        LayoutCase{"StretchInset",
                   {{0, 0}, {1, 1}, {0.5f, 0.5f}},
                   {-40, -20},
                   {5, 0},
                   {{-180, -90}, {360, 180}},
                   {5, 0}},
        LayoutCase{"TopLeftPivotTopLeft",
                   {{0, 1}, {0, 1}, {0, 1}},
                   {80, 40},
                   {10, -10},
                   {{0, -40}, {80, 40}},
                   {-190, 90}},
        LayoutCase{"BottomRightPivotBottomRight",
                   {{1, 0}, {1, 0}, {1, 0}},
                   {50, 50},
                   {-5, 5},
                   {{-50, 0}, {50, 50}},
                   {195, -95}},
        LayoutCase{
            "TopBand", {{0, 1}, {1, 1}, {0.5f, 1}}, {-20, 60}, {0, -10}, {{-190, -60}, {380, 60}}, {0, 90}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- overlay scaling of the 1080 x 1920 reference layout

struct ScreenCase {
    const char* name;
    ScreenSize screen;
    // 0 scales by the width, 1 by the height.
    float match;
    // Screen pixels for one canvas unit; the canvas size below is the screen size divided by it.
    float scale;
    Vector2 canvasSize;
    Vector2 screenCenter;  // of a 200 x 100 element anchored top right at (-100, -50)
};

class OverlayScaling : public UiTest, public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(OverlayScaling, ReferenceLayoutFitsTheScreen) {
    const ScreenCase& c = GetParam();
    engine.SetScreen(c.screen);
    Canvas& canvas = MakeCanvas("Canvas");
    canvas.matchWidthOrHeight = c.match;
    RectTransform& corner =
        MakeElement("Corner", canvas, {-100, -50}, {200, 100}, {{1, 1}, {1, 1}, {0.5f, 0.5f}});
    Step();

    EXPECT_NEAR(canvas.scaleFactor(), c.scale, 1e-5f);
    ExpectNear(canvas.size(), c.canvasSize, 0.01f);
    ExpectNear(canvas.GetComponent<RectTransform>()->rect().size, c.canvasSize, 0.01f);
    // World units under an overlay canvas are screen pixels.
    ExpectNear(Vector2(canvas.transform().position()), {c.screen.width / 2.0f, c.screen.height / 2.0f});
    ASSERT_TRUE(corner.ScreenCenter());
    ExpectNear(*corner.ScreenCenter(), c.screenCenter, 0.01f);
    ASSERT_TRUE(corner.ScreenRect());
    ExpectNear(corner.ScreenRect()->size, Vector2(200, 100) * c.scale, 0.01f);
    ExpectNear(corner.anchoredPosition(), {-100, -50});
}

// Half gives the same result for either match value, since 540 x 960 has the shape of the
// reference. The tall screen tells them apart: matching the width keeps scale 1 and makes the
// canvas 2340 high.
INSTANTIATE_TEST_SUITE_P(
    Screens, OverlayScaling,
    ::testing::Values(
        ScreenCase{"Reference", {1080, 1920}, 0, 1, {1080, 1920}, {980, 1870}},
        ScreenCase{"Half", {540, 960}, 0, 0.5f, {1080, 1920}, {490, 935}},
        ScreenCase{"HalfMatchHeight", {540, 960}, 1, 0.5f, {1080, 1920}, {490, 935}},
        ScreenCase{"TallMatchWidth", {1080, 2340}, 0, 1, {1080, 2340}, {980, 2290}},
        // 2340 / 1920 = 1.21875: the canvas is 886.15 units wide, and the corner
        // sits 100 / 50 units in from the top right.
        ScreenCase{"TallMatchHeight", {1080, 2340}, 1, 1.21875f, {886.1538f, 1920}, {958.125f, 2279.0625f}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- what the layout keeps when things change

TEST_F(UiTest, ScreenChangeMovesElementsWithTheirAnchors) {
    Canvas& canvas = MakeCanvas("Canvas");
    RectTransform& corner =
        MakeElement("Corner", canvas, {-100, -50}, {200, 100}, {{1, 1}, {1, 1}, {0.5f, 0.5f}});
    RectTransform& band = MakeElement("Band", canvas, {0, 0}, {0, 100}, {{0, 0}, {1, 0}, {0.5f, 0}});
    Step();
    ExpectNear(*corner.ScreenCenter(), {980, 1870});

    engine.SetScreen({1080, 2340});
    Step();  // the frame's refresh
    ExpectNear(*corner.ScreenCenter(), {980, 2290});
    ExpectNear(corner.anchoredPosition(), {-100, -50});
    ExpectNear(band.ScreenRect()->min, {0, 0});
    ExpectNear(band.ScreenRect()->size, {1080, 100});
}

TEST_F(UiTest, ParentResizeKeepsChildrenOnTheirAnchors) {
    // A parent outside any canvas; no frame is run in this test, so each setter has to carry its
    // change down the tree.
    GameObject& parentObject = engine.scene().CreateObject("Parent");
    RectTransform& parent = parentObject.AddComponent<RectTransform>();
    parent.SetSizeDelta({400, 200});
    RectTransform& corner =
        MakeElement("Corner", parent, {-10, -10}, {20, 20}, {{1, 1}, {1, 1}, {0.5f, 0.5f}});
    RectTransform& fill = MakeElement("Fill", parent, {0, 0}, {0, 0}, {{0, 0}, {1, 1}, {0.5f, 0.5f}});
    RectTransform& inner =
        MakeElement("Inner", fill, {-5, 0}, {10, 10}, {{1, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}});

    // The parent's top right corner goes from (200, 100) to (300, 150), so the corner element
    // lands at (290, 140).
    parent.SetSizeDelta({600, 300});
    ExpectNear(Vector2(corner.transform().localPosition()), {290, 140});
    ExpectNear(corner.anchoredPosition(), {-10, -10});
    ExpectNear(fill.rect().size, {600, 300});
    // Two levels down: the fill grew, so its right edge moved, and the inner element with it.
    ExpectNear(Vector2(inner.transform().position()), {295, 0});

    parent.SetWidth(100);
    EXPECT_FLOAT_EQ(parent.rect().width(), 100);
    ExpectNear(Vector2(corner.transform().localPosition()), {40, 140});
}

TEST_F(UiTest, MovingTheTransformIsReadBackAndKept) {
    Canvas& canvas = MakeCanvas("Canvas");
    RectTransform& rect = MakeElement("Money", canvas, {0, 0}, {100, 40}, {{1, 1}, {1, 1}, {0.5f, 0.5f}});
    Step();
    // As the pool and the tweens do: a world position, which under an overlay is a screen pixel.
    rect.transform().SetPosition({300, 400, 0});
    // Measured from the anchor, the canvas's top right corner at (1080, 1920), this is (-780,
    // -1520).
    ExpectNear(rect.anchoredPosition(), {300 - 1080, 400 - 1920});
    // The layout must keep the place just read back and not return the element to the (0, 0) it
    // was made with.
    Step();
    ExpectNear(Vector3(rect.transform().position()), {300, 400, 0});
}

TEST_F(UiTest, ReparentKeepsThePoseAndMeasuresInTheNewParent) {
    Canvas& canvas = MakeCanvas("Canvas");
    // Left's centre is (200, 960), so its top right corner is (400, 1160), and the icon, 50 and 60
    // further on, stands at (450, 1220).
    RectTransform& left =
        MakeElement("Left", canvas, {200, 0}, {400, 400}, {{0, 0.5f}, {0, 0.5f}, {0.5f, 0.5f}});
    RectTransform& right =
        MakeElement("Right", canvas, {-200, 0}, {600, 300}, {{1, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}});
    const Anchors topRight{{1, 1}, {1, 1}, {0.5f, 0.5f}};
    RectTransform& icon = MakeElement("Icon", left, {50, 60}, {10, 10}, topRight);
    Step();
    const Vector3 before = icon.transform().position();
    ExpectNear(before, {450, 1220, 0});

    // As the money pickups do: under the UI root, keeping the world place.
    icon.transform().SetParent(&right.transform(), true);
    // Right's top right corner is (880 + 300, 960 + 150) = (1180, 1110); seen from there the
    // unmoved icon is at (-730, 110).
    ExpectNear(icon.anchoredPosition(), {450 - 880 - 300, 1220 - 960 - 150});
    Step();
    ExpectNear(icon.transform().position(), before);
    icon.SetAnchoredPosition3D({0, 0, 5});
    ExpectNear(icon.transform().position(), {880 + 300, 960 + 150, 5});
    ExpectNear(icon.anchoredPosition3D(), {0, 0, 5});
}

TEST_F(UiTest, ScreenPointToAnchoredPositionPutsThePivotUnderThePoint) {
    engine.SetScreen({540, 960});
    Canvas& canvas = MakeCanvas("Canvas");
    RectTransform& panel =
        MakeElement("Panel", canvas, {0, 200}, {600, 600}, {{0.5f, 0}, {0.5f, 0}, {0.5f, 0}});
    RectTransform& cursor = MakeElement("Cursor", panel, {0, 0}, {20, 20}, {{0, 0}, {0, 0}, {0.5f, 0.5f}});
    Step();

    const Vector2 screen{123, 456};
    // At scale 0.5 pixel (123, 456) is canvas (246, 912). The cursor is anchored to the panel's
    // bottom left corner at (240, 200), so the result is (6, 712).
    const auto anchored = cursor.ScreenPointToAnchoredPosition(screen);
    ASSERT_TRUE(anchored);
    cursor.SetAnchoredPosition(*anchored);
    ExpectNear(*cursor.ScreenPosition(), screen);
    // Local points are in canvas units: the panel's bottom centre is at pixel (270, 100).
    ExpectNear(*panel.ScreenPointToLocalPoint({270 + 50, 100 + 25}), {100, 50});
}

// ---- scene files and clones

TEST(RectTransformFile, AnchoredPositionAppliesOnceTheFileIsBuilt) {
    const auto dir = std::filesystem::temp_directory_path() / "ra-ui-layout-test";
    std::filesystem::create_directories(dir / "templates");
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before it is loaded. A 40 x 40 badge at (-20, -20) fits exactly into its parent's corner.
    std::ofstream(dir / "templates" / "Badge.json") << R"({"components": [
        {"type": "RectTransform", "anchorMin": [1, 1], "anchorMax": [1, 1], "sizeDelta": [40, 40],
         "anchoredPosition": [-20, -20]},
        {"type": "Image"}]})";
    const auto file = dir / "scene.json";
    // Children are read before their parent's components: the panel's anchors only mean something
    // once its canvas parent has its rect, and the badges are cloned before the panel has its size.
    std::ofstream(file) << R"({"scene": "Main", "objects": [
        {"name": "Canvas",
         "children": [{"name": "Panel", "position": [7, 7, 0],
                       "children": [{"template": "Badge", "name": "Corner"},
                                    {"template": "Badge", "name": "Moved", "components": [
                                        {"type": "RectTransform", "anchoredPosition": [-60, -20]}]}],
                       "components": [{"type": "RectTransform", "anchorMin": [1, 1], "anchorMax": [1, 1],
                                       "sizeDelta": [200, 100], "anchoredPosition": [-100, -50]},
                                      {"type": "Image"}]}],
         "components": [{"type": "RectTransform"}, {"type": "Canvas", "renderMode": "ScreenSpaceOverlay"}]}]})";
    Engine engine;
    engine.SetScreen({540, 960});
    LoadScene(engine.scene(), file, dir / "templates");
    engine.Frame(1.0f / 60);

    GameObject* panel = engine.scene().Find("Canvas/Panel");
    ASSERT_TRUE(panel);
    auto* rect = panel->GetComponent<RectTransform>();
    // The file gives the panel both a position and an anchored position; the anchored one wins.
    ExpectNear(rect->anchoredPosition(), {-100, -50});
    ExpectNear(*rect->ScreenCenter(), {490, 935});
    const TypeInfo* type = TypeRegistry::Of(*rect);
    ASSERT_TRUE(type);
    const Json written = type->FindField("anchoredPosition")->write(rect);
    ASSERT_EQ(written.size(), 2u);
    EXPECT_NEAR(written[0].get<float>(), -100, kEps);
    EXPECT_NEAR(written[1].get<float>(), -50, kEps);

    // The panel's top right corner is at pixel (540, 960); a badge is 20 x 20 pixels.
    ExpectNear(*engine.scene().Find("Canvas/Panel/Corner")->GetComponent<RectTransform>()->ScreenCenter(),
               {530, 950});
    // The scene's own component entry replaces only the anchored position; anchors and size still
    // come from the template. 60 units in from the right is 30 pixels, so x is 510.
    ExpectNear(*engine.scene().Find("Canvas/Panel/Moved")->GetComponent<RectTransform>()->ScreenCenter(),
               {510, 950});
    std::filesystem::remove_all(dir);
}

TEST_F(UiTest, ClonesKeepTheirAnchoredPositionUnderTheirNewParent) {
    Canvas& canvas = MakeCanvas("Canvas");
    RectTransform& small = MakeElement("Small", canvas, {0, 0}, {200, 200});
    RectTransform& large = MakeElement("Large", canvas, {0, 0}, {800, 800});
    RectTransform& badge = MakeElement("Badge", small, {-10, -10}, {20, 20}, {{1, 1}, {1, 1}, {0.5f, 0.5f}});
    Step();

    // The offset is kept, not the place: half of Large is 400, so the copy sits at 400 - 10 = 390.
    GameObject& copy = Instantiate(badge.gameObject(), &large.transform());
    auto* copied = copy.GetComponent<RectTransform>();
    ExpectNear(copied->anchoredPosition(), {-10, -10});
    ExpectNear(Vector2(copy.transform().localPosition()), {390, 390});

    // Placed by world position, as the pool does: the place stays through the layout.
    GameObject& placed = Instantiate(badge.gameObject(), Vector3(100, 200, 0), kIdentity, &large.transform());
    // This copy is given a place instead, so its anchored position has to follow from it; keeping
    // (-10, -10) would send it back to Large's corner in this frame.
    Step();
    ExpectNear(placed.transform().position(), {100, 200, 0});
}

TEST_F(UiTest, FindFirstPlacesTheCanvasBeforeAnythingIsParentedUnderIt) {
    engine.SetScreen({540, 960});
    MakeCanvas("World", RenderMode::WorldSpace);
    Canvas& overlay = MakeCanvas("Overlay");
    Canvas& second = MakeCanvas("Overlay2");
    second.gameObject().SetActive(false);
    MakeCanvas("Overlay3");

    // No frame has run yet, so FindFirst must place the canvas itself. World comes earlier in the
    // scene but is passed over for its render mode.
    Canvas* found = Canvas::FindFirst(engine.scene(), RenderMode::ScreenSpaceOverlay);
    EXPECT_EQ(found, &overlay);
    GameObject& holder = engine.scene().CreateObject("PoolText");
    // Keeping the world pose works only if the canvas already stands at (270, 480) with scale 0.5.
    // Had it still been unplaced, the next frame would carry the holder along and shrink it.
    holder.transform().SetParent(&found->transform(), true);
    Step();
    ExpectNear(holder.transform().position(), {0, 0, 0});
    ExpectNear(holder.transform().lossyScale(), {1, 1, 1});
    EXPECT_EQ(Canvas::FindFirst(engine.scene(), RenderMode::ScreenSpaceCamera), nullptr);
}

// ---- grid layout

class GridTest : public UiTest {
  protected:
    GridTest() {
        Canvas& canvas = MakeCanvas("Canvas");
        // Top-left corner of the grid at canvas (100, 1800).
        RectTransform& rect = MakeElement("Grid", canvas, {100, -120}, {860, 400}, {{0, 1}, {0, 1}, {0, 1}});
        grid = &rect.gameObject().AddComponent<GridLayoutGroup>();
        grid->cellSize = {200, 100};
        grid->spacing = {20, 10};
        grid->constraint = GridConstraint::FixedColumnCount;
        grid->constraintCount = 4;
        for (int i = 0; i < 6; ++i)
            cells.push_back(&MakeElement("Cell" + std::to_string(i), rect, {0, 0}, {5, 5}));
    }

    // The cell's rect on the screen (canvas units are pixels here).
    Rect Placed(int i) const { return *cells[size_t(i)]->ScreenRect(); }

    GridLayoutGroup* grid = nullptr;
    std::vector<RectTransform*> cells;
};

TEST_F(GridTest, FixedColumnsFillRowsFromTheTopLeftSkippingHiddenChildren) {
    cells[2]->gameObject().SetActive(false);
    Step();
    // Active cells 0, 1, 3, 4, 5 take the places 0..4: four in the first row, one in the second.
    const Vector2 expected[] = {{100, 1700}, {320, 1700}, {0, 0}, {540, 1700}, {760, 1700}, {100, 1590}};
    // Places are 220 apart in x and 110 in y, and the first row's minimum y is 1800 - 100 = 1700.
    // The entry for hidden cell 2 is a filler that the loop passes over.
    for (int i : {0, 1, 3, 4, 5}) {
        SCOPED_TRACE(i);
        ExpectNear(Placed(i).min, expected[i]);
        ExpectNear(Placed(i).size, {200, 100});
    }

    // Cell 2 takes the third place again and pushes the cells after it on by one, so cell 5 ends
    // in the second place of the second row.
    cells[2]->gameObject().SetActive(true);
    Step();
    ExpectNear(Placed(2).min, {540, 1700});
    ExpectNear(Placed(5).min, {320, 1590});
}

TEST_F(GridTest, ColumnCountFollowsTheConstraint) {
    struct Case {
        GridConstraint constraint;
        int count;
        float width;
        int columns;
    };
    // A column count of 0 still gives one column. Fixed rows divide and round up: 6 cells in 4
    // rows need 2 columns. Flexible counts whole steps of 220 in the width plus one gap: 880 / 220
    // = 4, 879 gives 3, and a width of 50 falls back to 1.
    for (const Case c :
         {Case{GridConstraint::FixedColumnCount, 4, 860, 4},
          Case{GridConstraint::FixedColumnCount, 0, 860, 1}, Case{GridConstraint::FixedRowCount, 2, 860, 3},
          Case{GridConstraint::FixedRowCount, 4, 860, 2}, Case{GridConstraint::Flexible, 0, 860, 4},
          Case{GridConstraint::Flexible, 0, 859, 3}, Case{GridConstraint::Flexible, 0, 50, 1}}) {
        grid->constraint = c.constraint;
        grid->constraintCount = c.count;
        grid->GetComponent<RectTransform>()->SetWidth(c.width);
        EXPECT_EQ(grid->Columns(6), c.columns) << int(c.constraint) << " " << c.count << " " << c.width;
    }
    // The loop left the grid 50 wide, which has no effect here: with fixed rows the columns come
    // from the cell count, 6 / 2 = 3.
    grid->constraint = GridConstraint::FixedRowCount;
    grid->constraintCount = 2;
    Step();
    ExpectNear(Placed(3).min, {100, 1590});  // 3 columns: the fourth cell starts the second row
}

}  // namespace
}  // namespace engine::uitest
