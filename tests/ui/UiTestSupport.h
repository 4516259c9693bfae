// Small builders shared by the user-interface tests: a headless engine with a reachable
// platform, a canvas, and rectangles placed by their canvas-unit boxes.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/Canvas.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/RectTransform.h"
#include "engine/platform/headless/HeadlessPlatform.h"

namespace uitest {

inline std::unique_ptr<engine::HeadlessPlatform> MakePlatform(engine::Vector2 screen, engine::HeadlessPlatform** out) {
    auto p = std::make_unique<engine::HeadlessPlatform>(screen);
    *out = p.get();
    return p;
}

class UiTest : public ::testing::Test {
protected:
    explicit UiTest(engine::Vector2 screen = {480, 800}) : engine_(MakePlatform(screen, &platform_)) {}

    engine::Engine& engine() { return engine_; }
    engine::HeadlessPlatform& platform() { return *platform_; }

    // A rectangle with fixed size whose bottom-left corner sits at (x, y) of its parent's rectangle.
    static engine::RectTransform* Box(const std::string& name, engine::Transform* parent, float x, float y, float w,
                                      float h) {
        engine::RectTransform* rt = engine::RectTransform::Create(name, parent);
        rt->SetAnchors({0, 0}, {0, 0});
        rt->SetPivot({0, 0});
        rt->SetSizeDelta({w, h});
        rt->SetAnchoredPosition({x, y});
        return rt;
    }

    template <class T>
    static T* Add(engine::RectTransform* rt) {
        return rt->gameObject()->AddComponent<T>();
    }

private:
    engine::HeadlessPlatform* platform_ = nullptr;
    engine::Engine engine_;
};

inline void ExpectRect(const engine::Rect& r, float x, float y, float w, float h) {
    EXPECT_NEAR(r.x, x, 1e-3f);
    EXPECT_NEAR(r.y, y, 1e-3f);
    EXPECT_NEAR(r.width, w, 1e-3f);
    EXPECT_NEAR(r.height, h, 1e-3f);
}

}  // namespace uitest
