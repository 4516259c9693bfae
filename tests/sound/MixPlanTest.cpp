// The mix plan holds in what the player hears: each clip at its planned loudness and under its
// peak ceiling, the relations the plan stands for (the pop over the shot, victory over defeat, the
// music under everything), pops that climb through a combo, the 300 Hz small-speaker rule, and a
// mix that never reaches full scale, neither in the worst pile-up nor in a recorded game.
// Loudness is engine/AudioMeter's: K-weighted (BS.1770 filters), loudest 400 ms, in LUFS; the
// small-speaker loss is unweighted power through a 300 Hz second-order high-pass.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "board/BoardTestSupport.h"
#include "content/MixPlan.h"
#include "content/SoundSynth.h"
#include "engine/AudioMeter.h"
#include "engine/Behaviour.h"
#include "engine/GameObject.h"
#include "engine/Mixer.h"
#include "game/audio/AudioClipManager.h"
#include "game/core/Registered.h"

namespace meter = engine::AudioMeter;
using engine::AudioClipRef;

namespace {

constexpr int kRate = SoundSynth::SAMPLE_RATE;

const SoundSynth::Bank& Bank() {
    return SoundSynth::Get();
}

struct Hit {
    AudioClipRef clip;
    float at = 0;  // seconds
    float volume = 1;
    float pitch = 1;
};

Hit Pop(size_t step) {
    const MixPlan::ComboStep& s = MixPlan::PopCombo()[step];
    return {Bank().touched, 0, s.volume(), s.pitch()};
}

// What the player hears of some clips: through the game's mixer, each at its bus gain.
std::vector<float> Heard(const std::vector<Hit>& hits) {
    engine::Mixer mixer(kRate);
    float end = 0;
    for (const Hit& h : hits) {
        const MixPlan::Clip* plan = MixPlan::Find(h.clip->name);
        float bus = plan ? meter::FromDb(MixPlan::BusGainDb(plan->bus)) : 1.0f;
        mixer.Play(h.clip, {.volume = h.volume * bus, .pitch = h.pitch, .delay = h.at});
        end = std::max(end, h.at + h.clip->length() / h.pitch);
    }
    return mixer.Render(size_t(end * kRate) + 1);
}

float Loudness(const std::vector<Hit>& hits) {
    return meter::Loudness(Heard(hits), kRate);
}

bool IsMusic(const AudioClipRef& c) {
    return c == Bank().menuMusic || c == Bank().gameMusic;
}

}  // namespace

TEST(MixPlanTest, EveryClipIsMadeToItsPlan) {
    std::vector<std::string> made;
    for (const AudioClipRef& clip : Bank().All()) {
        SCOPED_TRACE(clip->name);
        const MixPlan::Clip* plan = MixPlan::Find(clip->name);
        ASSERT_NE(plan, nullptr) << "every clip has a row in the plan";
        made.push_back(clip->name);
        EXPECT_EQ(plan->bus == engine::AudioChannel::Music, IsMusic(clip));
        std::vector<float> heard = Heard({{clip}});
        EXPECT_NEAR(meter::Loudness(heard, kRate), plan->loudness, 0.5f);
        EXPECT_LE(meter::PeakDb(heard), plan->peakCeiling + 0.05f) << "within its headroom";
        EXPECT_EQ(clip->maxVoices, plan->maxVoices);
        EXPECT_FLOAT_EQ(clip->stagger, plan->stagger);
    }
    for (const MixPlan::Clip& row : MixPlan::Clips())
        EXPECT_NE(std::find(made.begin(), made.end(), row.name), made.end()) << row.name << ": a row without a clip";
}

TEST(MixPlanTest, TheLoudnessRelationsHold) {
    const SoundSynth::Bank& b = Bank();
    const Hit quietestPop = Pop(0), loudestPop = Pop(MixPlan::PopCombo().size() - 1);
    const std::vector<Hit> shot = {{b.catThrow}, {b.throwShot}};
    struct Case {
        const char* what;
        std::vector<Hit> louder, quieter;
        float byAtLeast;  // LU
    };
    std::vector<Case> cases = {
        {"the pop over the shot", {quietestPop}, shot, 3},
        {"the cat's throw well under the pop", {quietestPop}, {{b.catThrow}}, 6},
        {"the drop as present as the pop", {{b.drop}}, {quietestPop}, 0},
        {"victory over the defeat sting", {{b.victory2}}, {{b.failed1}, {b.catLose}}, 0},
    };
    for (const AudioClipRef& c : {b.throwShot, b.arrow, b.click, b.activeBird, b.swingflap})
        cases.push_back({"the pop over the other sounds of play", {quietestPop}, {{c}}, 0.5f});
    for (const AudioClipRef& c : {b.victory2, b.victory3, b.catWin, b.winStars[0], b.winStars[1], b.winStars[2]})
        cases.push_back({"stars and victory over the pop", {{c}}, {loudestPop}, 0.5f});
    for (const AudioClipRef& effect : b.All()) {
        if (IsMusic(effect)) continue;
        for (const AudioClipRef& music : {b.menuMusic, b.gameMusic})
            cases.push_back({"the music under every effect", {{effect}}, {{music}}, 1});
    }
    for (const Case& c : cases) {
        float louder = Loudness(c.louder), quieter = Loudness(c.quieter);
        EXPECT_GE(louder - quieter, c.byAtLeast) << c.what << ": " << c.louder[0].clip->name << " " << louder << " vs "
                                                 << c.quieter[0].clip->name << " " << quieter;
    }
}

TEST(MixPlanTest, PopsClimbThroughACombo) {
    const std::vector<MixPlan::ComboStep>& steps = MixPlan::PopCombo();
    ASSERT_GE(steps.size(), 5u);
    EXPECT_FLOAT_EQ(steps[0].pitch(), 1.0f) << "the first pop of a chain is the plain pop";
    float lastLoudness = -1e9f;
    for (size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_LE(steps[i].gainDb, 0.0f) << "a voice cannot play louder than full volume";
        if (i > 0) {
            EXPECT_GT(steps[i].pitch(), steps[i - 1].pitch());
        }
        float loud = Loudness({Pop(i)});
        EXPECT_GE(loud, lastLoudness - 0.05f) << "each step at least as loud as the one before";
        lastLoudness = loud;
    }
}

TEST(MixPlanTest, SmallSpeakersLoseAtMostSixDecibelsOfAnyClip) {
    for (const AudioClipRef& clip : Bank().All())
        EXPECT_LE(meter::SmallSpeakerLoss(meter::ToFloat(*clip), kRate), 6.0f) << clip->name;
}

namespace {

// Renders the mixer one frame's worth of sound per frame, the way the device pulls it, so what
// is recorded lines up with what the game played.
class MixRecorder : public engine::Behaviour {
public:
    engine::Mixer* mixer = nullptr;
    std::vector<float>* out = nullptr;
    void LateUpdate() override { meter::MixInto(*out, mixer->Render(kRate / 60), out->size()); }
};

class RecordedMixTest : public boardtest::GameSceneTest {
protected:
    engine::Mixer mixer{kRate};
    std::vector<float> recorded;

    void Record() {
        engine.audio().SetBackend(&mixer);
        auto* rec = engine::GameObject::Create("MixRecorder")->AddComponent<MixRecorder>();
        rec->mixer = &mixer;
        rec->out = &recorded;
        engine::GameObject::DontDestroyOnLoad(rec->gameObject());
    }
    void Steps(int n) {
        for (int i = 0; i < n; ++i) engine.Step();
    }
    ~RecordedMixTest() override { engine.audio().SetBackend(nullptr); }
};

}  // namespace

TEST_F(RecordedMixTest, TheWorstPileUpStaysUnderFullScale) {
    Record();
    Open("Scripted.xml");
    AudioClipManager* player = Registered<AudioClipManager>::Get();
    ASSERT_NE(player, nullptr);
    Steps(90);  // the game music is in
    // A bomb in the middle of a long chain, thunder, a wave of twenty pops over three frames and
    // the resource chime, all at once over the music.
    player->PlaySound(SoundGame::sfxBomb);
    player->PlaySound(SoundGame::sfxThunder);
    player->PlaySound(SoundGame::sfxVictory1);
    for (int frame = 0; frame < 3; ++frame) {
        for (int i = 0; i < 7; ++i) player->PlaySoundInCombo(SoundGame::sfxTouched, 12);
        Steps(1);
    }
    EXPECT_LE(mixer.voiceCount(), 10u) << "twenty pops do not make twenty voices";
    Steps(90);
    const std::vector<float> pileUp(recorded.begin() + 90 * kRate / 60, recorded.end());
    EXPECT_GT(meter::Loudness(pileUp, kRate), -16.0f) << "the pile-up was heard";
    EXPECT_LE(meter::Peak(recorded), engine::Mixer::kCeiling + 1e-6f);
    EXPECT_EQ(meter::ClippedSamples(recorded), 0u);
}

TEST_F(RecordedMixTest, ARecordedGameNeverReachesFullScale) {
    Record();
    Open("Scripted.xml");
    PlayReady();
    for (int shot = 0; shot < 4; ++shot) {
        ASSERT_TRUE(
            StepUntil([&] { return gc->loadedBubble() && !gc->loadedBubble()->isMoving && gc->shootDelay() <= 0; }));
        gc->StartRoutine(gc->ThrowBubble(gc->sceneParts().LoadedPosition->position() + engine::Vector3{0, 1, 0}));
        Steps(3 * 60);
    }
    ASSERT_GT(recorded.size(), size_t(10 * kRate));
    EXPECT_GT(meter::Loudness(recorded, kRate), -25.0f) << "the game was heard: pops over the music";
    EXPECT_LE(meter::Peak(recorded), engine::Mixer::kCeiling + 1e-6f);
    EXPECT_EQ(meter::ClippedSamples(recorded), 0u);
}
