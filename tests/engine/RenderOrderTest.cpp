// What the engine hands the platform: sprite corners in world units (through rotation and scale)
// and the drawing order (layer, order, depth, then emission order).
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Render.h"

using namespace engine;

class RenderOrderTest : public ::testing::Test {
protected:
    Engine engine;
    std::shared_ptr<Sprite> sprite = std::make_shared<Sprite>();
    int made = 0;
    SpriteRenderer* make(const char* name, int order, float z = 0) {
        GameObject* g = GameObject::Create(name);
        g->transform().SetPosition({0, 0, z});
        auto* r = g->AddComponent<SpriteRenderer>();
        r->sprite = sprite;
        r->sortingOrder = order;
        r->color = Color(0.1f * static_cast<float>(++made), 0, 0, 1);  // tells the items apart
        return r;
    }
};

TEST_F(RenderOrderTest, CornersFollowPositionRotationAndScale) {
    sprite->width = 100;
    sprite->height = 50;  // 1 x 0.5 world units at 100 pixels per unit
    SpriteRenderer* r = make("s", 0);
    r->transform()->SetPosition({1, 2, 0});
    r->transform()->SetEulerZ(90);
    r->transform()->SetLocalScale({2, 2, 1});
    engine.Step();
    const RenderFrame& f = engine.lastFrame();
    ASSERT_EQ(f.items.size(), 1u);
    // Bottom-left, bottom-right, top-right, top-left before rotation; turned a quarter to the left.
    const Vector2 want[4] = {{1.5f, 1}, {1.5f, 3}, {0.5f, 3}, {0.5f, 1}};
    const int corner[6] = {0, 1, 2, 0, 2, 3};
    for (int k = 0; k < 6; ++k) {
        Vector2 p = f.vertices[f.items[0].firstVertex + k].position;
        EXPECT_NEAR(p.x, want[corner[k]].x, 1e-5f) << k;
        EXPECT_NEAR(p.y, want[corner[k]].y, 1e-5f) << k;
    }
}

TEST_F(RenderOrderTest, ItemsAreSortedWithEmissionOrderBreakingTies) {
    make("front", 5);
    make("back", -1);
    make("tieA", 0);
    make("far", 0, 10);  // same order, farther away: drawn before the others of its order
    make("tieB", 0);
    engine.Step();
    const RenderFrame& f = engine.lastFrame();
    ASSERT_EQ(f.items.size(), 5u);
    std::vector<int> orders;
    std::vector<float> depths;
    for (auto& it : f.items) {
        orders.push_back(it.sortingOrder);
        depths.push_back(it.depth);
    }
    EXPECT_EQ(orders, (std::vector<int>{-1, 0, 0, 0, 5}));
    EXPECT_FLOAT_EQ(depths[1], 10);
    EXPECT_LT(f.items[2].sequence, f.items[3].sequence);  // tieA before tieB
    // Reordering moved whole items: each still points at its own quad, and none is lost or doubled.
    std::set<float> reds;
    for (auto& it : f.items) {
        EXPECT_EQ(f.vertices[it.firstVertex].color, it.color);
        reds.insert(it.color.r);
    }
    EXPECT_EQ(reds.size(), 5u);
}
