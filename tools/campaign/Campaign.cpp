/*
 * Runs a batch of games in parallel child processes and turns their outcomes into CSV and Markdown
 * text. Run lists the games first, then forks a child for each one and collects its result line
 * through a pipe, storing it by index so that finishing order does not matter. Summarize groups
 * those games by level and strength, and SummaryCsv and ChapterTable format its summaries, while
 * GamesCsv works on the games directly.
 */
#include "tools/campaign/Campaign.h"

#include "engine/Engine.h"

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <sstream>
#include <thread>

namespace campaign {

namespace {

// The parent's record of one live child. It owns fd, the read end of the pipe, until end of file;
// job indexes the games list, and data gathers the text read so far.
struct Running {
    pid_t pid;
    int fd;
    size_t job;
    std::string data;
};

// What a game's process sends back: the outcome as one line of numbers.
std::string Encode(const GameOutcome& o) {
    std::ostringstream s;
    s << int(o.result) << ' ' << o.shots << ' ' << o.budget << ' ' << o.spent << ' ' << o.score << ' ' << o.stars << ' '
      << o.frames << ' ' << o.powerUps;
    return s.str();
}
// Reads the numbers in the order Encode writes them, so the two must change together. Returns
// false when a number is missing, as with the empty text of a child that died early; o may then be
// partly filled.
bool Decode(const std::string& text, GameOutcome& o) {
    std::istringstream s(text);
    int result = 0;
    if (!(s >> result >> o.shots >> o.budget >> o.spent >> o.score >> o.stars >> o.frames >> o.powerUps)) return false;
    o.result = GameOutcome::Result(result);
    return true;
}

// A single write may accept only part of the text, so this loops from where it stopped. An
// interrupted call is retried; any other failure ends the attempt silently.
void WriteAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        done += size_t(n);
    }
}

// The q-quantile, interpolated between the two nearest sorted values; v is a copy, so the caller's
// order is kept. For {10, 20, 40, 80} and q = 0.75, at is 2.25, giving 40 + 40 * 0.25 = 50.
double Median(std::vector<int> v, double q = 0.5) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    double at = q * double(v.size() - 1);
    size_t lo = size_t(at);
    size_t hi = std::min(lo + 1, v.size() - 1);
    return v[lo] + (v[hi] - v[lo]) * (at - double(lo));
}

}  // namespace

std::vector<Game> Run(const Config& config, const std::function<void(int, int)>& progress) {
    std::vector<Game> games;
    for (int level = config.first; level <= config.last; ++level) {
        if (!config.only.empty() && std::find(config.only.begin(), config.only.end(), level) == config.only.end())
            continue;
        for (autoplay::Strength s : config.strengths)
            for (int k = 0; k < config.seeds; ++k) {
                Game g;
                g.level = level;
                g.strength = s;
                g.seed = config.firstSeed + uint32_t(k);
                games.push_back(g);
            }
    }
    // hardware_concurrency may return 0 when the count is unknown, hence the floor of one.
    const int jobs = config.jobs > 0 ? config.jobs : std::max(1, int(std::thread::hardware_concurrency()));
    {
        // The game's pictures and sounds are made once per process and kept: made here, every
        // game's process inherits them instead of painting and synthesizing them again.
        LevelRun warm;
        warm.level = games.empty() ? config.first : games.front().level;
        warm.levelsDir = config.levelsDir;
        HeadlessGame game(warm);
        for (int i = 0; i < 5; ++i) game.engine().Step();
    }
    std::fflush(nullptr);  // nothing buffered may be written twice by the children

    std::vector<Running> running;
    size_t next = 0;
    int finished = 0;
    while (next < games.size() || !running.empty()) {
        while (next < games.size() && int(running.size()) < jobs) {
            int fds[2];
            // With children still running, a failure here only ends this round of starts; the
            // outer loop tries again after the next poll.
            if (pipe(fds) != 0) break;
            pid_t pid = fork();
            if (pid == 0) {
                close(fds[0]);
                LevelRun run;
                run.level = games[next].level;
                run.strength = games[next].strength;
                run.seed = games[next].seed;
                run.levelsDir = config.levelsDir;
                run.casualAimError = config.casualAimError;
                WriteAll(fds[1], Encode(PlayLevel(run)) + "\n");
                close(fds[1]);
                // Leaves without running the exit handlers or static destructors inherited from
                // the parent.
                _exit(0);
            }
            // The parent must drop its write end before the next fork. If it, or a later child
            // inheriting it, kept the end open, this pipe would never report end of file and the
            // game would never count as finished.
            close(fds[1]);
            if (pid < 0) {
                close(fds[0]);
                break;
            }
            // next advances only here, so a game whose fork failed is still the next to start.
            running.push_back({pid, fds[0], next++, {}});
        }
        if (running.empty()) break;  // no process could be started
        std::vector<pollfd> polls;
        // Built in the same order as running, so index i means the same child in both.
        for (const Running& r : running) polls.push_back({r.fd, POLLIN, 0});
        // After an interrupted call every revents is still 0, so the loop below does nothing and
        // polling starts over.
        if (poll(polls.data(), polls.size(), -1) < 0 && errno != EINTR) break;
        // Goes backwards because finished entries are erased: the lower indexes still to visit
        // keep matching polls.
        for (size_t i = polls.size(); i-- > 0;) {
            if (!(polls[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            Running& r = running[i];
            char buf[256];
            ssize_t n = read(r.fd, buf, sizeof buf);
            if (n > 0) {
                r.data.append(buf, size_t(n));
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            close(r.fd);
            int status = 0;
            // Reaps the child so it does not linger as a zombie. The exit status is not used;
            // whether the result line decodes decides about a crash.
            waitpid(r.pid, &status, 0);
            Game& g = games[r.job];
            g.crashed = !Decode(r.data, g.outcome);
            // The level is not part of the result line, so it is filled in here.
            g.outcome.level = g.level;
            if (g.crashed)
                std::fprintf(stderr, "\ncampaign: level %d, %s, seed %u: the game's process died\n", g.level,
                             autoplay::StrengthName(g.strength), g.seed);
            running.erase(running.begin() + long(i));
            ++finished;
            if (progress) progress(finished, int(games.size()));
        }
    }
    return games;
}

std::vector<LevelSummary> Summarize(const std::vector<Game>& games) {
    // The map's key order, level and then strength number, becomes the order of the summaries.
    std::map<std::pair<int, int>, std::vector<const Game*>> groups;
    for (const Game& g : games) groups[{g.level, int(g.strength)}].push_back(&g);
    std::vector<LevelSummary> out;
    for (const auto& [key, list] : groups) {
        LevelSummary s;
        s.level = key.first;
        s.strength = autoplay::Strength(key.second);
        std::vector<int> shots, scores;
        for (const Game* g : list) {
            ++s.games;
            s.budget = std::max(s.budget, g->outcome.budget);
            if (g->outcome.result == GameOutcome::Result::Stuck) ++s.stuck;
            // Games not won count towards games, budget and stuck, but stay out of the shot, score
            // and star figures.
            if (g->outcome.result != GameOutcome::Result::Won) continue;
            ++s.wins;
            shots.push_back(g->outcome.shots);
            scores.push_back(g->outcome.score);
            if (g->outcome.stars >= 1 && g->outcome.stars <= 3) ++s.stars[g->outcome.stars - 1];
        }
        s.winRate = s.games ? double(s.wins) / s.games : 0;
        s.medianShots = Median(shots);
        // The cast drops the fraction: winning scores 100 and 105 give 102.
        s.medianWinScore = int(Median(scores));
        s.upperQuartileWinScore = int(Median(scores, 0.75));
        out.push_back(s);
    }
    return out;
}

std::string GamesCsv(const std::vector<Game>& games) {
    std::ostringstream s;
    s << "level,strength,seed,won,outcome,shots,budget,spent,score,stars,frames,power_ups\n";
    for (const Game& g : games) {
        const GameOutcome& o = g.outcome;
        s << g.level << ',' << autoplay::StrengthName(g.strength) << ',' << g.seed << ','
          << (o.result == GameOutcome::Result::Won ? 1 : 0) << ',' << (g.crashed ? "crashed" : ResultName(o.result))
          << ',' << o.shots << ',' << o.budget << ',' << o.spent << ',' << o.score << ',' << o.stars << ',' << o.frames
          << ',' << o.powerUps << '\n';
    }
    return s.str();
}

std::string SummaryCsv(const std::vector<LevelSummary>& levels) {
    std::ostringstream s;
    s << "level,strength,games,wins,win_rate,stuck,median_shots,budget,stars1,stars2,stars3,median_win_score,"
         "upper_quartile_win_score\n";
    for (const LevelSummary& l : levels) {
        char rate[16];
        std::snprintf(rate, sizeof rate, "%.3f", l.winRate);
        s << l.level << ',' << autoplay::StrengthName(l.strength) << ',' << l.games << ',' << l.wins << ',' << rate
          << ',' << l.stuck << ',' << l.medianShots << ',' << l.budget << ',' << l.stars[0] << ',' << l.stars[1] << ','
          << l.stars[2] << ',' << l.medianWinScore << ',' << l.upperQuartileWinScore << '\n';
    }
    return s.str();
}

std::string ChapterTable(const std::vector<LevelSummary>& levels) {
    struct Sum {
        int games = 0, wins = 0, three = 0;
    };
    std::map<int, Sum[2]> chapters;
    for (const LevelSummary& l : levels) {
        // Levels 1 to 10 fall in chapter 0 and 11 to 20 in chapter 1. The strength's number picks
        // the column pair, so it must be 0 or 1.
        Sum& s = chapters[(l.level - 1) / 10][int(l.strength)];
        s.games += l.games;
        s.wins += l.wins;
        s.three += l.stars[2];
    }
    std::ostringstream out;
    out << "| levels | strong: won | strong: 3 stars | casual: won | casual: 3 stars |\n";
    out << "|---|---|---|---|---|\n";
    // Rounds to the nearest whole percent, so 2 of 3 gives "67 %"; a zero total gives a dash
    // instead of a division by zero.
    auto pct = [](int a, int b) { return b ? std::to_string(int(100.0 * a / b + 0.5)) + " %" : std::string("–"); };
    for (const auto& [chapter, sums] : chapters) {
        // Three-star shares are taken of the wins, not of all games.
        out << "| " << chapter * 10 + 1 << "–" << chapter * 10 + 10 << " | " << pct(sums[0].wins, sums[0].games)
            << " | " << pct(sums[0].three, sums[0].wins) << " | " << pct(sums[1].wins, sums[1].games) << " | "
            << pct(sums[1].three, sums[1].wins) << " |\n";
    }
    return out.str();
}

}  // namespace campaign
