#include "engine/FocusNavigation.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace engine {

std::vector<int> ReadingOrder(const std::vector<Rect>& places) {
    std::vector<int> order(places.size());
    std::iota(order.begin(), order.end(), 0);
    // Controls whose centres are within a few units of height share a row: a row of buttons laid
    // out by hand is rarely level to the unit.
    constexpr float kRowSlack = 8;
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        Vector2 ca = places[size_t(a)].center(), cb = places[size_t(b)].center();
        if (std::fabs(ca.y - cb.y) > kRowSlack) return ca.y > cb.y;
        return ca.x < cb.x;
    });
    return order;
}

int NextFocus(const std::vector<Rect>& places, int current, FocusMove move) {
    if (places.empty()) return -1;
    std::vector<int> order = ReadingOrder(places);
    if (current < 0 || current >= int(places.size())) return order.front();
    if (move == FocusMove::Next || move == FocusMove::Previous) {
        auto at = std::find(order.begin(), order.end(), current) - order.begin();
        long n = long(order.size());
        long step = move == FocusMove::Next ? 1 : n - 1;
        return order[size_t((at + step) % n)];
    }
    Vector2 dir = move == FocusMove::Up     ? Vector2{0, 1}
                  : move == FocusMove::Down ? Vector2{0, -1}
                  : move == FocusMove::Left ? Vector2{-1, 0}
                                            : Vector2{1, 0};
    Vector2 from = places[size_t(current)].center();
    int best = current;
    float bestScore = std::numeric_limits<float>::max();
    for (int i = 0; i < int(places.size()); ++i) {
        if (i == current) continue;
        Vector2 d = places[size_t(i)].center() - from;
        float ahead = d.x * dir.x + d.y * dir.y;
        float aside = std::fabs(d.x * dir.y - d.y * dir.x);
        // Within 60 degrees either side of the key's direction; a control further round than that
        // is reached by the other arrow.
        if (ahead <= 0.5f || aside > ahead * 1.75f) continue;
        float score = ahead + 2 * aside;
        if (score < bestScore) {
            bestScore = score;
            best = i;
        }
    }
    return best;
}

}  // namespace engine
