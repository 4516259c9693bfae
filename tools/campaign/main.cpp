// campaign: plays every level with the autoplay bot over many seeds, both strengths, one process per
// game on every core, and writes campaign.csv (one row per game), campaign-levels.csv (one row per
// level and strength), campaign.svg (the picture) and the chapter table.
//
//   campaign [--seeds N] [--first-seed S] [--first N] [--last N] [--levels DIR] [--jobs N] [--out DIR]
//            [--strength strong|casual|both] [--only N,N,...]
//            [--tune-stars FILE] [--casual-aim-error DEG] [--check-curve [--wide-aim-error DEG]]
//   campaign --fit-curve FILE --probe-dir DIR [--measured DIR,DIR,...] [--first-held-seed S]
//
// --check-curve judges the difficulty curve on the seeds played (best on seeds the tuning never
// saw: --first-seed 101 --seeds 60), prints the figures per level and chapter, writes them to
// campaign-curve.md and exits with status 1 naming each level and rule that fails. Chapter 1 is
// played once more by the casual bot with the wide aim error (twice the usual; 0 leaves it out).
//
// --fit-curve plays nothing: it picks every level's board and budget from probes of several boards
// (levelgen --variant V --moves 99 into DIR/V/levels, a campaign on them into DIR/V/games) so that
// the curve's rules hold on seeds from S on (101) and the shares lie closest to the fit's targets
// on the seeds before, and writes them to FILE. --measured adds campaigns played with the fitted
// budgets on the held-out seeds (DIR/levels, DIR/games), whose shares replace the probes' reading.
//
// Tuning the levels: tools/tune-levels runs the probes, the fit, the held-out checks and the star
// tuning (--tune-stars FILE sets the star targets from the campaign's scores) in turn.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "engine/Log.h"
#include "tools/campaign/Campaign.h"
#include "tools/campaign/CampaignTuning.h"
#include "tools/campaign/CurveCheck.h"
#include "tools/campaign/CurveFit.h"

namespace {

int Usage() {
    std::fprintf(stderr,
                 "usage: campaign [--seeds N] [--first-seed S] [--first N] [--last N] [--levels DIR] [--jobs N]\n"
                 "                [--out DIR]\n"
                 "                [--strength strong|casual|both] [--only N,N,...]\n"
                 "                [--tune-stars FILE] [--casual-aim-error DEG]\n"
                 "                [--check-curve [--wide-aim-error DEG]]\n"
                 "       campaign --fit-curve FILE --probe-dir DIR [--measured DIR,...] [--first-held-seed S]\n");
    return 2;
}

// Replaces any existing file. The stream is closed before it is tested, because buffered text may
// fail only when it is flushed.
bool Write(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out) std::fprintf(stderr, "campaign: %s: cannot write\n", path.string().c_str());
    return bool(out);
}

// Accepts a decimal number only if it makes up the whole text and lies within lo and hi, both
// included. On failure `out` keeps its value, so defaults in the config survive. A number too long
// for strtol comes back as the largest or smallest long and fails the range check.
bool Number(const char* text, int lo, int hi, int& out) {
    char* end = nullptr;
    long v = std::strtol(text, &end, 10);
    if (!text[0] || *end || v < lo || v > hi) return false;
    out = int(v);
    return true;
}

bool Degrees(const char* text, float& out) {
    char* end = nullptr;
    float v = std::strtof(text, &end);
    if (!text[0] || *end || !(v >= 0.0f && v <= 45.0f)) return false;
    out = v;
    return true;
}

// Picks the boards and budgets from the probes and writes them into the tuning table.
int FitCurve(const std::string& file, const std::string& probeDir, const std::vector<std::string>& measured,
             uint32_t firstHeldSeed) {
    std::vector<std::string> notes;
    std::vector<campaign::ProbedBoard> boards = campaign::ReadProbes(probeDir, firstHeldSeed, notes);
    for (const std::string& dir : measured) campaign::AddMeasured(dir, boards, notes);
    for (const std::string& n : notes) std::fprintf(stderr, "campaign: %s\n", n.c_str());
    if (boards.empty()) {
        std::fprintf(stderr, "campaign: %s: no probes to fit\n", probeDir.c_str());
        return 1;
    }
    const campaign::FitResult fit = campaign::FitCurve(boards);
    if (fit.levels.empty()) {
        std::fprintf(stderr, "campaign: the curve cannot be fitted: level %d: %s\n", fit.stuckAt, fit.why.c_str());
        return 1;
    }
    std::printf(
        "| level | board | budget | casual: tuning seeds | casual: held out | target |\n|---|---|---|---|---|---|\n");
    for (const campaign::FitChoice& c : fit.levels)
        std::printf("| %d | %d | %d | %.0f %% | %.0f %% | %.0f %% |\n", c.level, c.board->variant, c.budget,
                    c.tuneCasual * 100, c.heldCasual * 100, campaign::FitTarget(c.level) * 100);
    campaign::Tuning tuning = campaign::ReadTuning(file);
    campaign::ApplyFit(fit, tuning);
    if (!campaign::WriteTuning(file, tuning)) {
        std::fprintf(stderr, "campaign: %s: cannot write\n", file.c_str());
        return 1;
    }
    std::printf("%s written; run levelgen to make the levels with it\n", file.c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    campaign::Config config;
    std::string out = ".", tuneStars, fitCurve, probeDir;
    std::vector<std::string> measured;
    int firstHeldSeed = 101;
    bool checkCurve = false;
    float wideAimError = 2 * autoplay::AutoplayBot::DEFAULT_AIM_ERROR;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--check-curve") {
            checkCurve = true;
            continue;
        }
        const char* v = i + 1 < argc ? argv[i + 1] : nullptr;
        bool ok = v != nullptr;
        if (arg == "--only") {
            // A list of levels, "61,75,95": the others are left out.
            std::string list = ok ? v : "";
            config.only.clear();
            for (size_t at = 0; ok && at < list.size();) {
                size_t comma = list.find(',', at);
                int level = 0;
                ok = Number(list.substr(at, comma - at).c_str(), 1, 120, level);
                config.only.push_back(level);
                at = comma == std::string::npos ? list.size() : comma + 1;
            }
        } else if (arg == "--seeds")
            ok = ok && Number(v, 1, 100000, config.seeds);
        else if (arg == "--first-seed") {
            int first = 0;
            ok = ok && Number(v, 1, 1 << 30, first);
            config.firstSeed = uint32_t(first);
        } else if (arg == "--first")
            ok = ok && Number(v, 1, 120, config.first);
        else if (arg == "--last")
            ok = ok && Number(v, 1, 120, config.last);
        else if (arg == "--casual-aim-error")
            ok = ok && Degrees(v, config.casualAimError);
        else if (arg == "--wide-aim-error")
            ok = ok && Degrees(v, wideAimError);
        else if (arg == "--jobs")
            ok = ok && Number(v, 1, 4096, config.jobs);
        else if (arg == "--levels")
            config.levelsDir = ok ? v : "";
        else if (arg == "--out")
            out = ok ? v : "";
        else if (arg == "--fit-curve")
            fitCurve = ok ? v : "";
        else if (arg == "--probe-dir")
            probeDir = ok ? v : "";
        else if (arg == "--first-held-seed")
            ok = ok && Number(v, 2, 1 << 30, firstHeldSeed);
        else if (arg == "--measured") {
            std::stringstream list(ok ? v : "");
            for (std::string dir; std::getline(list, dir, ',');)
                if (!dir.empty()) measured.push_back(dir);
        } else if (arg == "--tune-stars")
            tuneStars = ok ? v : "";
        else if (arg == "--strength") {
            std::string w = ok ? v : "";
            if (w == "both")
                config.strengths = {autoplay::Strength::Strong, autoplay::Strength::Casual};
            else if (auto s = autoplay::ParseStrength(w))
                config.strengths = {*s};
            else
                ok = false;
        } else {
            return Usage();
        }
        if (!ok) return Usage();
        ++i;
    }
    if (config.first > config.last) return Usage();
    if (!fitCurve.empty() || !probeDir.empty()) {
        if (fitCurve.empty() || probeDir.empty()) return Usage();
        return FitCurve(fitCurve, probeDir, measured, uint32_t(firstHeldSeed));
    }
    std::error_code ec;
    std::filesystem::create_directories(out, ec);
    engine::Debug::SetQuiet(true);  // the games' information lines would bury the progress bar

    const bool tty = isatty(STDERR_FILENO);
    const auto start = std::chrono::steady_clock::now();
    auto seconds = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
    int lastShown = -1;
    auto progress = [&](int done, int total) {
        const int width = 40;
        int filled = done * width / total;
        if (!tty && done * 10 / total == lastShown && done != total) return;
        lastShown = done * 10 / total;
        std::fprintf(stderr, "%s[%s%s] %d/%d games, %.0f s%s", tty ? "\r" : "",
                     std::string(size_t(filled), '#').c_str(), std::string(size_t(width - filled), '.').c_str(), done,
                     total, seconds(), tty ? "" : "\n");
        std::fflush(stderr);
    };
    std::vector<campaign::Game> games = campaign::Run(config, progress);
    if (tty) std::fputc('\n', stderr);
    const double wall = seconds();

    std::vector<campaign::LevelSummary> levels = campaign::Summarize(games);
    char title[200];
    std::snprintf(title, sizeof title, "Campaign: levels %d-%d, %d seeds, %zu games", config.first, config.last,
                  config.seeds, games.size());
    namespace fs = std::filesystem;
    bool ok = Write(fs::path(out) / "campaign.csv", campaign::GamesCsv(games));
    ok = Write(fs::path(out) / "campaign-levels.csv", campaign::SummaryCsv(levels)) && ok;
    ok = Write(fs::path(out) / "campaign.svg", campaign::ChartSvg(levels, title)) && ok;
    const std::string table = campaign::ChapterTable(levels);
    ok = Write(fs::path(out) / "campaign-chapters.md", table) && ok;
    std::printf("%s", table.c_str());
    if (!tuneStars.empty()) {
        campaign::Tuning tuning = campaign::ReadTuning(tuneStars);
        campaign::TuneStars(games, config.levelsDir, tuning);
        if (!campaign::WriteTuning(tuneStars, tuning)) {
            std::fprintf(stderr, "campaign: %s: cannot write\n", tuneStars.c_str());
            ok = false;
        } else {
            std::printf("%s written; run levelgen to make the levels with it\n", tuneStars.c_str());
        }
    }
    if (checkCurve) {
        // Chapter 1 again with a clumsier hand: a person new to the game must still get through it.
        std::vector<campaign::CurveLevel> curveLevels = campaign::CurveLevels(levels);
        const bool casual = std::find(config.strengths.begin(), config.strengths.end(), autoplay::Strength::Casual) !=
                            config.strengths.end();
        if (casual && wideAimError > 0 && config.first <= 10) {
            campaign::Config wide = config;
            wide.strengths = {autoplay::Strength::Casual};
            wide.last = std::min(10, config.last);
            wide.casualAimError = wideAimError;
            std::vector<campaign::Game> wideGames;
            if (wideAimError == config.casualAimError) {
                for (const campaign::Game& g : games)
                    if (g.strength == autoplay::Strength::Casual && g.level <= 10) wideGames.push_back(g);
            } else {
                wideGames = campaign::Run(wide, progress);
                if (tty) std::fputc('\n', stderr);
            }
            int wins = 0;
            for (const campaign::Game& g : wideGames) wins += g.outcome.result == GameOutcome::Result::Won;
            for (const campaign::LevelSummary& w : campaign::Summarize(wideGames))
                for (campaign::CurveLevel& l : curveLevels)
                    if (l.level == w.level) l.wide = w.winRate;
            if (!wideGames.empty())
                std::printf("\nchapter 1, casual bot at %.2f degrees: %.1f %% of %zu games won\n", wideAimError,
                            100.0 * wins / double(wideGames.size()), wideGames.size());
        }
        char head[160];
        std::snprintf(head, sizeof head, "\nCurve on seeds %u-%u, casual aim error %.2f degrees:\n\n", config.firstSeed,
                      config.firstSeed + uint32_t(config.seeds) - 1, config.casualAimError);
        std::string curve = head + campaign::CurveTable(games);
        const auto faults = campaign::CheckCurve(curveLevels);
        curve += faults.empty() ? "\nEvery rule of the curve holds.\n" : "\nRules that fail:\n\n";
        for (const campaign::CurveFault& f : faults)
            curve += "- level " + std::to_string(f.level) + ": " + f.rule + "\n";
        std::printf("%s", curve.c_str());
        ok = Write(fs::path(out) / "campaign-curve.md", curve) && ok;
        if (!faults.empty()) ok = false;
    }
    int stuck = 0;
    for (const auto& g : games) stuck += g.outcome.result == GameOutcome::Result::Stuck;
    if (stuck) std::printf("%d games cleared the board but never came to a result (stuck)\n", stuck);
    std::printf("%zu games in %.1f s on %d processes at a time; written to %s\n", games.size(), wall,
                config.jobs > 0 ? config.jobs : int(std::thread::hardware_concurrency()), out.c_str());
    return ok ? 0 : 1;
}
