/*
 * Checks what the renderer produces as plain data: meshes, texture bytes and the list of batches
 * for a frame. The mesh and texture tests call the generators directly and measure the result. The
 * scene tests share a fixture that holds a test world, a renderer and the scene it fills; they set
 * up objects, step the world so that components run, call Build, then look through the scene for
 * batches of a given shape and material. Since renderer, subjects and scene live as long as the
 * fixture, a test can call Build several times and see what carries over from one frame to the
 * next.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "support/arena.h"
#include "platform/kit/weapon.h"
#include "platform/platform_types.h"
#include "platform/render/primitive_mesh.h"
#include "platform/render/surface_textures.h"
#include "platform/scene_subjects.h"
#include "platform/window/scene_renderer.h"
#include "support/test_world.h"

namespace fps {
namespace {

// Every corner's normal points away from the shape's centre line, and every index is in range.
void ExpectOutwardNormals(const MeshData& mesh, const char* what) {
    // Names the shape in failure messages. The ASSERT checks below leave only this helper, so the
    // calling test still goes on to its next shape.
    SCOPED_TRACE(what);
    ASSERT_FALSE(mesh.indices.empty());
    EXPECT_EQ(mesh.indices.size() % 3, 0u);
    for (std::uint32_t index : mesh.indices)
        ASSERT_LT(index, mesh.vertices.size());
    for (const MeshVertex& vertex : mesh.vertices) {
        const Vec3 away{vertex.position.x, 0, vertex.position.z};
        // Near the top and bottom, beyond 0.45, the whole position serves as the outward
        // direction; lower down only its horizontal part does. A corner at (0.5, 0.5, 0.5) is thus
        // tested against itself, so both a side normal and a top normal give a positive dot
        // product.
        const Vec3 out = std::abs(vertex.position.y) > 0.45f ? vertex.position : away;
        // A point on the centre line has no outward direction to compare with, so it is left out
        // of the length and occlusion checks as well.
        if (glm::length(out) < 1e-4f) continue;
        EXPECT_GT(glm::dot(vertex.normal, out), 0)
            << vertex.position.x << " " << vertex.position.y << " " << vertex.position.z;
        EXPECT_NEAR(glm::length(vertex.normal), 1, 1e-4);
        EXPECT_GE(vertex.occlusion, 0);
        EXPECT_LE(vertex.occlusion, 1);
    }
}

TEST(PrimitiveMesh, ShapesFaceOutwardAndCapsulesKeepTheirProportions) {
    ExpectOutwardNormals(MakeUnitBox(), "box");
    ExpectOutwardNormals(MakeUnitSphere(), "sphere");
    const MeshData capsule = MakeCapsule(0.4f, 1.8f);
    ExpectOutwardNormals(capsule, "capsule");
    // The starting values lie outside the capsule, which reaches about 0.9 from its middle if
    // centred, so the first vertex replaces both heights.
    float top = -10, bottom = 10, widest = 0;
    for (const MeshVertex& vertex : capsule.vertices) {
        top = std::max(top, vertex.position.y);
        bottom = std::min(bottom, vertex.position.y);
        widest = std::max(widest, std::hypot(vertex.position.x, vertex.position.z));
    }
    EXPECT_NEAR(top - bottom, 1.8f, 1e-4);
    EXPECT_NEAR(widest, 0.4f, 1e-4);
    // lower corners are more shut in than upper ones
    const MeshData box = MakeUnitBox();
    // Takes the first vertex at exactly this height. Comparing floats with == works because 0.5
    // has an exact binary form, and the box must have such a vertex, as the search result is used
    // without a check.
    auto occlusionAt = [&](float y) {
        return std::find_if(box.vertices.begin(), box.vertices.end(),
                            [&](const MeshVertex& v) { return v.position.y == y; })
            ->occlusion;
    };
    EXPECT_LT(occlusionAt(-0.5f), occlusionAt(0.5f));
}

TEST(PrimitiveMesh, TriangleMeshLeavesOutTrianglesWithMissingCorners) {
    // A ramp that rises 1.5 over a depth of 6, so its unit normal has y = 6 / sqrt(36 + 2.25),
    // about 0.97. The 13 indices below make four triples: two good ones, one with corner 9 of a
    // list of four, one with corner -1, and a single index left over.
    const std::vector<Vec3> corners{{-2, 0, -3}, {2, 0, -3}, {2, 1.5f, 3}, {-2, 1.5f, 3}};
    std::size_t skipped = 0;
    const MeshData mesh =
        MakeTriangleMesh(corners, {0, 2, 1, 0, 3, 2, 0, 9, 1, -1, 0, 1, 0}, skipped);
    EXPECT_EQ(skipped, 2u);
    EXPECT_EQ(mesh.indices.size(), 6u) << "two good triangles; the trailing index is ignored";
    for (const MeshVertex& vertex : mesh.vertices)
        EXPECT_GT(vertex.normal.y, 0.9f) << "the ramp faces up";
}

// Each surface's texture repeats without a seam, keeps the block's colour about as bright as
// before (a mean near 0.8 that the shader lifts back), and looks unlike the others.
TEST(SurfaceTextures, EachWrapsWithoutASeamAtAModestMeanAndDiffersFromTheOthers) {
    constexpr int n = kSurfaceTextureSize;
    std::vector<std::vector<std::uint8_t>> textures;
    for (Surface surface : {Surface::FloorTiles, Surface::Concrete, Surface::Wood}) {
        SCOPED_TRACE(static_cast<int>(surface));
        const std::vector<std::uint8_t> rgba = MakeSurfaceTexture(surface);
        ASSERT_EQ(rgba.size(), static_cast<std::size_t>(n) * n * 4);
        // Brightness of one texel from 0 to 1, the mean of its first three bytes; the fourth is
        // not counted. Texels lie row by row, four bytes apiece.
        auto grey = [&](int x, int y) {
            const std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * n + x) * 4];
            return (p[0] + p[1] + p[2]) / (3 * 255.0f);
        };
        double sum = 0, seam = 0, inside = 0;
        for (int y = 0; y < n; ++y) {
            for (int x = 0; x < n; ++x)
                sum += grey(x, y);
            seam += std::abs(grey(n - 1, y) - grey(0, y));  // across the wrap
            // across the middle, where a tile meets the next as the right edge meets the left
            inside += std::abs(grey(n / 2 - 1, y) - grey(n / 2, y));
        }
        EXPECT_NEAR(sum / (n * n), 0.8, 0.1);
        // Both sums cover n rows, so per row the step at the wrap may be up to twice the step in
        // the middle, plus 0.02. With a middle step of 0.05 the seam has to stay under 0.12.
        EXPECT_LT(seam, inside * 2 + n * 0.02) << "the right edge runs on into the left";
        textures.push_back(rgba);
    }
    EXPECT_NE(textures[0], textures[1]);
    EXPECT_NE(textures[1], textures[2]);
    EXPECT_NE(textures[0], textures[2]);
}

// GoogleTest makes a new fixture for each test, so marks, flashes and bodies from one test do not
// reach the next.
class SceneRendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterPlatformTypes(w.types);
        fixtures::RegisterArenaTypes(w.types);
    }

    // Skips batches without instances, since batches stay in the scene from frame to frame. A null
    // result therefore means that nothing of this kind was drawn in the latest Build.
    const Batch* Find(MeshKind kind, Material material) const {
        for (const Batch& batch : scene.batches) {
            if (batch.mesh.kind == kind && batch.material == material && !batch.instances.empty())
                return &batch;
        }
        return nullptr;
    }
    // the torso of each figure (its widest block, as tall as it is wide), in the order the
    // NPCs were found
    std::vector<const Instance*> Torsos() const {
        // The pointers lead into the scene's own instance lists, so use them before the next Build
        // refills those lists.
        std::vector<const Instance*> torsos;
        const Batch* boxes = Find(MeshKind::Box, Material::Lit);
        if (!boxes) return torsos;
        for (const Instance& instance : boxes->instances) {
            // The length of a matrix column is the block's size along that axis, whichever way the
            // block is turned. That is why a torso lying on the ground is still recognised.
            const float wide = glm::length(Vec3(instance.model[0]));
            const float tall = glm::length(Vec3(instance.model[1]));
            const float deep = glm::length(Vec3(instance.model[2]));
            // The proportions pick out the torso from the other lit boxes: a block 0.5 wide
            // matches when it is about 0.55 tall and 0.3 deep.
            if (std::abs(tall / wide - 1.1f) < 0.01f && std::abs(deep / wide - 0.6f) < 0.01f)
                torsos.push_back(&instance);
        }
        return torsos;
    }
    std::vector<Color> FigureColours() const {
        std::vector<Color> colours;
        for (const Instance* torso : Torsos())
            colours.push_back(torso->color);
        return colours;
    }

    void Build() {
        // Subjects have to be gathered before drawing, and again for each frame, because objects
        // may have been created or destroyed since the last one.
        FindSceneSubjects(w.world(), subjects);
        renderer.Build(w.world(), subjects, scene);
    }

    test::TestWorld w;
    SceneSubjects subjects;
    SceneRenderer renderer;
    RenderScene scene;
};

TEST_F(SceneRendererTest, NpcsAreColouredByTheFactionTheirObjectDeclares) {
    fixtures::BuildArena(w.world(), 4);  // factions: none, 1, 2, 3
    w.Step();
    Build();
    ASSERT_TRUE(scene.hasCamera);
    const std::vector<Color> colours = FigureColours();
    ASSERT_EQ(colours.size(), 4u);
    // An NPC without a faction and one of faction 2 share the hostile colour. The last two checks
    // read the faction numbers themselves, where having none counts as 0.
    const Color expected[] = {scene_colors::kHostile, scene_colors::kFriend, scene_colors::kHostile,
                              scene_colors::kRival};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(colours[i], expected[i]) << "NPC" << i;
    EXPECT_EQ(FactionOf(w.world(), *w.world().Find("NPC3")), 3);
    EXPECT_EQ(FactionOf(w.world(), *w.world().Find("NPC0")), 0);
}

TEST_F(SceneRendererTest, AStruckNpcFlashesForAMomentThenTakesItsColourBack) {
    fixtures::BuildArena(w.world(), 1);
    w.Step();
    Build();
    w.world().Find("NPC0")->GetComponent<NPCHealth>()->ApplyDamage(10);
    // One short frame keeps the next Build inside the flash. The later step of kHitFlashSeconds
    // plus 0.01 goes just past its end, where the colour must equal the original exactly.
    w.world().Step(1.0 / 60);
    Build();
    const Color flashed = FigureColours().at(0);
    EXPECT_GT(flashed.g, scene_colors::kHostile.g + 0.3f) << "close to white right after the hit";
    w.world().Step(kHitFlashSeconds + 0.01);
    Build();
    EXPECT_EQ(FigureColours().at(0), scene_colors::kHostile);
}

TEST_F(SceneRendererTest, AFallenNpcLeavesItsBodyLyingWhereItStood) {
    fixtures::BuildArena(w.world(), 2);
    w.Step();
    Build();
    GameObject* npc = w.world().Find("NPC0");
    // Copied while the NPC still exists. The step after the fatal damage removes the object, so
    // the npc pointer must not be used from then on.
    const Vec3 where = npc->transform().position();
    npc->GetComponent<NPCHealth>()->ApplyDamage(1000);
    w.Step();
    ASSERT_EQ(w.world().Find("NPC0"), nullptr);
    // Two frames in a row show that the body is neither lost nor added a second time once its NPC
    // is gone.
    for (int frame = 0; frame < 2; ++frame) {
        Build();
        ASSERT_EQ(FigureColours().size(), 2u) << "the living one and the body";
    }
    // the body is the figure whose torso lies flat once it has fallen, beside where it stood
    w.world().Step(1.0);
    Build();
    bool lying = false;
    for (const Instance* torso : Torsos()) {
        // The second column is the torso's own up axis. Standing, its y is near 1; below 0.1 it is
        // within about six degrees of level.
        const Vec3 axis = glm::normalize(Vec3(torso->model[1]));
        const Vec3 centre(torso->model[3]);
        // The centre's height is replaced by 0, so how high the torso lies above the ground does
        // not count towards the 1.5 limit.
        if (std::abs(axis.y) < 0.1f && glm::distance(Vec3{centre.x, 0, centre.z}, where) < 1.5f)
            lying = true;
    }
    EXPECT_TRUE(lying);
}

TEST_F(SceneRendererTest, LevelBoxesAreOneBatchAndAHundredNpcsStayWithinFiftyDrawCalls) {
    fixtures::BuildArena(w.world(), 100);
    w.Step();
    Build();
    const Batch* boxes = Find(MeshKind::Box, Material::Lit);
    ASSERT_TRUE(boxes);
    // At least 4 + 100 * 10 = 1004 blocks share this one batch, which is how so many figures fit
    // within fifty draw calls.
    EXPECT_GE(boxes->instances.size(), 4u + 100u * 10u)
        << "floor, wall, fences and each figure's blocks";
    EXPECT_EQ(FigureColours().size(), 100u);
    EXPECT_LE(scene.DrawCalls(), 50u);
    EXPECT_FALSE(scene.lines.empty()) << "the floor grid";
    // the floor is ground-coloured, the wall wall-coloured
    auto hasColour = [&](Color colour) {
        return std::any_of(boxes->instances.begin(), boxes->instances.end(),
                           [&](const Instance& instance) { return instance.color == colour; });
    };
    EXPECT_TRUE(hasColour(scene_colors::kFloor));
    EXPECT_TRUE(hasColour(scene_colors::kWall));
    // a second frame reuses the batches
    const std::size_t batches = scene.batches.size();
    Build();
    EXPECT_EQ(scene.batches.size(), batches);
}

TEST_F(SceneRendererTest, AShotLeavesATracerBrieflyAndAMarkThatStays) {
    GameObject* wall = fixtures::BuildArena(w.world(), 0);
    GameObject* gun = w.Create("Pistol");
    Weapon* weapon = gun->AddComponent<Weapon>();
    weapon->isOwned = true;
    w.Step();
    ASSERT_TRUE(weapon->Fire());
    const ShotTrace& shot = weapon->LastShot();
    ASSERT_TRUE(shot.struck);
    EXPECT_FALSE(shot.struckBody);
    // Half a unit in front of the wall's centre is the face towards the camera, so the shot ended
    // on the surface and not inside the block.
    EXPECT_NEAR(shot.to.z, wall->transform().position().z - 0.5f, 1e-3) << "on the wall's face";

    Build();
    EXPECT_TRUE(Find(MeshKind::Box, Material::Glow)) << "the tracer";
    EXPECT_TRUE(Find(MeshKind::Disc, Material::Mark)) << "the impact mark";
    ASSERT_FALSE(scene.viewModel.empty());
    // Things held in front of the camera have their own batch list, which Find does not search.
    EXPECT_TRUE(std::any_of(scene.viewModel.begin(), scene.viewModel.end(), [](const Batch& b) {
        return b.material == Material::Glow && !b.instances.empty();
    })) << "the muzzle flash";

    w.world().Step(0.5);
    Build();
    EXPECT_FALSE(Find(MeshKind::Box, Material::Glow)) << "the tracer is gone";
    EXPECT_TRUE(Find(MeshKind::Disc, Material::Mark)) << "the mark stays";
}

TEST_F(SceneRendererTest, ImpactMarksAreCappedAndTheOldestGoFirst) {
    fixtures::BuildArena(w.world(), 0);
    Weapon* weapon = w.Create("Rifle")->AddComponent<Weapon>();
    weapon->isOwned = true;
    // Enough rounds for the whole loop, so that no reload comes between shots.
    weapon->bulletsLeft = weapon->bulletsPerClip = 200;
    w.Step();
    Transform& camera = w.world().Find("Main Camera")->transform();
    for (std::size_t i = 0; i < kMostImpactMarks + 5; ++i) {
        // Moving the camera 0.1 sideways per shot gives each mark its own x, from -3 upwards, by
        // which it can be told apart later.
        camera.SetPosition({static_cast<float>(i) * 0.1f - 3, 1.6f, 0});
        // Waits out the time between shots, as Fire has to succeed on every pass. Build then
        // follows each shot because LastShot gives only one trace at a time.
        w.world().Step(weapon->fireRate);
        ASSERT_TRUE(weapon->Fire());
        Build();
    }
    const Batch* marks = Find(MeshKind::Disc, Material::Mark);
    ASSERT_TRUE(marks);
    EXPECT_EQ(marks->instances.size(), kMostImpactMarks);
    // The tolerance of 0.01 is a tenth of the spacing, so a neighbouring mark cannot be taken for
    // the one asked about. Five shots beyond the cap push out the earliest, starting at x = -3.
    auto hasMarkNear = [&](float x) {
        return std::any_of(
            marks->instances.begin(), marks->instances.end(),
            [&](const Instance& mark) { return std::abs(mark.model[3].x - x) < 0.01f; });
    };
    EXPECT_FALSE(hasMarkNear(-3.0f)) << "the first mark made room";
    EXPECT_TRUE(hasMarkNear(static_cast<float>(kMostImpactMarks + 4) * 0.1f - 3));
}

// Draws one line and one sphere of known place and size, so the test can count the resulting
// points and check where they lie.
class PathMarker : public Component, public DebugDrawSource {
public:
    void DrawDebug(DebugDrawList& out) const override {
        out.AddLine({0, 0, 0}, {0, 2, 0}, Color::Green());
        out.AddSphere({1, 1, 1}, 0.5f, Color::Red());
    }
    static void Describe(Builder<PathMarker>&) {}
};

TEST_F(SceneRendererTest, DebugDrawingShowsOnlyWhenTurnedOn) {
    w.types.Register<PathMarker>("PathMarker");
    fixtures::BuildArena(w.world(), 0);
    w.Create("Agent")->AddComponent<PathMarker>();
    w.Step();
    Build();
    EXPECT_TRUE(scene.overlayLines.empty());
    renderer.debugDrawing = true;
    Build();
    // one line and three rings of sixteen segments, two ends each
    ASSERT_EQ(scene.overlayLines.size(), 2u + 3u * 16u * 2u);
    EXPECT_EQ(scene.overlayLines[0].color, Color::Green());
    // Starts at 2 to pass over the two ends of the line; the remaining 96 points belong to the
    // rings and must lie on the sphere's surface.
    for (std::size_t i = 2; i < scene.overlayLines.size(); ++i)
        EXPECT_NEAR(glm::distance(scene.overlayLines[i].position, Vec3{1, 1, 1}), 0.5f, 1e-4);
}

TEST_F(SceneRendererTest, WithoutACameraRigNothingIsDrawnButTheScreen) {
    // A floor alone, without the arena that brings the camera, so there is something that could be
    // drawn.
    w.Create("Floor")->AddComponent<BoxCollider>();
    w.Step();
    Build();
    EXPECT_FALSE(scene.hasCamera);
    EXPECT_EQ(scene.DrawCalls(), 0u);
}

}  // namespace
}  // namespace fps
