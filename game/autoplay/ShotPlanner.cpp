/*
 * Turns a board snapshot into the release point of the next shot. A sweep turns evenly spaced
 * angles into screen points, traces each throw, merges neighbouring aims that land alike into
 * runs, then resolves and scores each run. The best runs may add a discounted score for the
 * following bubble, found by a second sweep over the board as it would then stand. Aims are cached
 * by launcher position and step, and the public calls that sweep drop that cache first when the
 * launcher has moved.
 */
#include "game/autoplay/ShotPlanner.h"

#include <algorithm>
#include <cmath>

#include "game/autoplay/AimLine.h"
#include "game/autoplay/ShotTracer.h"

namespace autoplay {

namespace {

// The box a release point is kept in: on the screen and above the launcher's cancel line.
constexpr float kBoxLeft = -2.24f, kBoxRight = 2.24f, kBoxBottom = -2.62f, kBoxTop = 3.6f;
constexpr float kAimDistance = 3.2f;  // a comfortable reach from the launcher

bool SameLanding(const TraceResult& a, const TraceResult& b) {
    // Two misses count as alike, whatever their paths. For landings the popped see-through bubbles
    // must match too, in the same order, since they change the board that gets resolved; bounces
    // and frames don't matter.
    return a.landed == b.landed && (!a.landed || (a.column == b.column && a.row == b.row && a.passed == b.passed));
}

float Quantize(float v) {
    // Sixteenths have an exact binary form, so 100.3 becomes 1605 / 16 = 100.3125 and rounding it
    // again changes nothing.
    return std::round(v * 16.0f) / 16.0f;
}

}  // namespace

std::optional<Aim> ShotPlanner::AimAt(const BoardSnapshot& s, float angle) const {
    const float rad = angle * engine::kDeg2Rad;
    const engine::Vector3 dir(std::cos(rad), std::sin(rad), 0);
    // Each limit divides the distance to an edge by the direction's share along that axis. The
    // 1e-6 guards keep a vertical aim from dividing by almost zero. With no limit closer than 3.2,
    // the loop tries 3.2, 2.9 and so on down to 0.8.
    float reach = kAimDistance;
    if (dir.x > 1e-6f) reach = std::min(reach, (kBoxRight - s.launch.x) / dir.x);
    if (dir.x < -1e-6f) reach = std::min(reach, (kBoxLeft - s.launch.x) / dir.x);
    if (dir.y > 1e-6f) reach = std::min(reach, (kBoxTop - s.launch.y) / dir.y);
    // Nearer the launcher when a button lies under the far point.
    for (float dist = reach; dist >= 0.6f; dist -= 0.3f) {
        engine::Vector3 point = s.launch + dir * dist;
        // On an upward aim the nearer points lie lower still, so the search ends here instead of
        // trying them.
        if (point.y < kBoxBottom) break;
        engine::Vector2 screen = mapping_.toScreen(point);
        screen = {Quantize(screen.x), Quantize(screen.y)};
        if (mapping_.onScreen && !mapping_.onScreen(screen)) continue;
        if (mapping_.overInterface && mapping_.overInterface(screen)) continue;
        Aim a;
        a.angle = angle;
        a.screen = screen;
        // Taken from the rounded pixels, not from the point above, so that the sweep traces the
        // throw this release really gives. Its direction can differ slightly from `angle`.
        a.touch = mapping_.toWorld(screen);
        return a;
    }
    return std::nullopt;
}

// Example: 3 popped, 2 dropped, dig 4 and deepest row -8, with nothing else, give 30 + 28 - 48 -
// 12 = -2. Scores below zero are therefore ordinary; only their order matters.
double ShotPlanner::Score(const Outcome& o) {
    if (!o.landed) return -1000;
    if (o.rescue) return 1e6;
    double score = 10.0 * o.popped + 14.0 * o.dropped;
    score -= (o.dig >= NO_WAY ? 400.0 : 12.0 * o.dig);
    score -= 150.0 * o.swallowed + 60.0 * o.extraShots;
    score += 4.0 * o.sameColourNeighbours;
    score += 1.5 * o.deepestRow;  // rows are negative: a shallower board is better
    return score;
}

const std::vector<std::optional<Aim>>& ShotPlanner::AimsFor(const BoardSnapshot& s, float step) const {
    for (const AimCache& c : aimCache_)
        if (c.step == step && c.launch == s.launch) return c.aims;
    AimCache c{s.launch, step, {}};
    // Multiplying by k keeps rounding errors from adding up, and the small margin keeps the last
    // angle in: a step of 0.25 gives 653 entries. The step must be above zero for the loop to end.
    // Directions without an aim stay as empty entries, so an index still tells the angle.
    for (int k = 0;; ++k) {
        const float angle = MIN_ANGLE + step * float(k);
        if (angle > MAX_ANGLE + 1e-4f) break;
        c.aims.push_back(AimAt(s, angle));
    }
    aimCache_.push_back(std::move(c));
    return aimCache_.back().aims;
}

std::vector<ShotPlanner::Run> ShotPlanner::Sweep(const BoardSnapshot& s, int shotId, float step,
                                                 bool followLine) const {
    std::vector<Run> runs;
    const std::vector<std::optional<Aim>>& aims = AimsFor(s, step);
    followLine = followLine && s.lineDots > 0;
    for (int index = 0; index < int(aims.size()); ++index) {
        const std::optional<Aim>& aim = aims[size_t(index)];
        if (!aim) continue;  // breaks the stretch: the aims on either side are no neighbours
        TraceResult t = Trace(s, VelocityTowards(s, aim->touch));
        if (followLine) {
            // The arrow turns towards the release point itself, which is rounded to the screen's grid.
            const float angle =
                std::atan2(aim->touch.y - s.lineOrigin.y, aim->touch.x - s.lineOrigin.x) * engine::kRad2Deg;
            if (!LineShowsLanding(s, LayOutAimLine(s, angle), t)) continue;  // breaks the stretch too
        }
        // The check on `last` keeps a run free of gaps, so every index from `first` to `last` has
        // an aim.
        if (!runs.empty() && runs.back().last == index - 1 && SameLanding(runs.back().trace, t)) {
            runs.back().last = index;
            continue;
        }
        Run r;
        r.first = r.last = index;
        r.trace = std::move(t);
        runs.push_back(std::move(r));
    }
    // Stretches apart may land alike (one straight, one off a wall): resolve each landing once.
    std::vector<const Run*> resolved;
    // `resolved` points into `runs`, which must not grow from here on.
    for (Run& r : runs) {
        auto same = std::find_if(resolved.begin(), resolved.end(),
                                 [&](const Run* o) { return SameLanding(o->trace, r.trace); });
        r.outcome = same != resolved.end() ? (*same)->outcome : Resolve(s, r.trace, shotId);
        if (same == resolved.end()) resolved.push_back(&r);
        // Wider stretches forgive a small error: prefer them among equals.
        r.score = Score(r.outcome) + 0.25 * std::min(r.last - r.first, 8);
    }
    return runs;
}

// With no run at all this returns -1e9. A first shot leading there falls behind the others but
// still beats the starting total in ChooseAmong, so it can be chosen as a last resort.
double ShotPlanner::BestScore(const BoardSnapshot& s, int shotId) const {
    double best = -1e9;
    for (const Run& r : Sweep(s, shotId, options_.lookAheadStep, options_.followLine)) best = std::max(best, r.score);
    return best;
}

bool ShotPlanner::MakesAGroup(const BoardSnapshot& s, int shotId) const {
    if (!aimCache_.empty() && !(aimCache_.front().launch == s.launch)) aimCache_.clear();
    for (const Run& r : Sweep(s, shotId, options_.angleStep, options_.followLine))
        if (r.trace.landed && (r.outcome.rescue || r.outcome.popped > 0 || r.outcome.dropped > 0)) return true;
    return false;
}

Plan ShotPlanner::Choose(const BoardSnapshot& s, int loaded, int waiting) const {
    // The front entry tells which launcher the cache is for, because the sweep of the given board
    // fills it before any look ahead adds more.
    if (!aimCache_.empty() && !(aimCache_.front().launch == s.launch)) aimCache_.clear();
    Plan plan = ChooseAmong(s, loaded, waiting, options_.followLine);
    // Where the line shows no landing at all (the board out of its reach), a person shoots anyway.
    if (!plan.valid && options_.followLine) plan = ChooseAmong(s, loaded, waiting, false);
    return plan;
}

Plan ShotPlanner::ChooseAmong(const BoardSnapshot& s, int loaded, int waiting, bool followLine) const {
    Plan plan;
    struct Option {
        bool swap;
        int shot, next;
    };
    std::vector<Option> options{{false, loaded, waiting}};
    // Swapping two bubbles of the same kind would only repeat the first sweep.
    if (options_.considerSwap && waiting != 0 && waiting != loaded) options.push_back({true, waiting, loaded});

    double bestTotal = -1e18;
    for (const Option& opt : options) {
        std::vector<Run> runs = Sweep(s, opt.shot, options_.angleStep, followLine);
        const std::vector<std::optional<Aim>>& aims = AimsFor(s, options_.angleStep);
        std::vector<size_t> order(runs.size());
        for (size_t i = 0; i < order.size(); ++i) order[i] = i;
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return runs[a].score > runs[b].score; });

        // Zero when there is no look ahead or no next bubble; the loop below then takes just the
        // best run.
        const size_t looked = options_.lookAhead && opt.next != 0 ? size_t(options_.lookAheadCandidates) : 0;
        for (size_t k = 0; k < order.size() && k < std::max<size_t>(looked, 1); ++k) {
            const Run& r = runs[order[k]];
            if (!r.trace.landed) continue;
            double total = r.score;
            if (k < looked && !r.outcome.rescue) {
                BoardSnapshot after;
                Resolve(s, r.trace, opt.shot, &after);
                // The second shot counts for 0.7 of its score, as it is less certain than the
                // first. A rescue skips this step, and an emptied board adds nothing.
                if (!after.bubbles.empty()) total += 0.7 * BestScore(after, opt.next);
            }
            // Swapping costs a moment, not a shot: only a clear gain is worth it.
            if (opt.swap) total -= 2.0;
            // On a tie the earlier candidate stays, so shooting without a swap wins over an equal
            // swap.
            if (total <= bestTotal) continue;
            bestTotal = total;
            plan.valid = true;
            plan.swap = opt.swap;
            // The middle of the run leaves the most room for error on both sides: indices 100 to
            // 107 give 103.
            plan.aim = *aims[size_t((r.first + r.last) / 2)];
            plan.column = r.trace.column;
            plan.row = r.trace.row;
            plan.score = total;
            plan.outcome = r.outcome;
        }
    }
    return plan;
}

}  // namespace autoplay
