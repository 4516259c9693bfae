// The sound player object of the game scene: its two channels and every clip in its table.
#include "content/GameSceneAudio.h"

#include <chrono>
#include <optional>

#include "content/MixPlan.h"
#include "content/SoundSynth.h"
#include "engine/AudioMeter.h"
#include "engine/AudioSource.h"
#include "engine/Behaviour.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "game/audio/AudioClipManager.h"

namespace {

std::optional<std::shared_future<const SoundSynth::Bank*>>& pending() {
    static std::optional<std::shared_future<const SoundSynth::Bank*>> bank;
    return bank;
}

bool Ready(const std::shared_future<const SoundSynth::Bank*>& bank) {
    return bank.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

void Assign(AudioClipManager& m, const SoundSynth::Bank& s) {
    m.menuMusic = s.menuMusic;
    m.gameMusic = s.gameMusic;
    m.sfxClick = s.click;
    m.sfxThunder = s.thunder;
    m.sfxBomb = s.bomb;
    m.sfxTouched = s.touched;
    m.sfxDrop = s.drop;
    m.sfxThrow = s.throwShot;
    m.sfxArrow = s.arrow;
    m.sfxVictory1 = s.victory1;
    m.sfxVictory2 = s.victory2;
    m.sfxVictory3 = s.victory3;
    m.sfxFailed1 = s.failed1;
    m.sfxFailed2 = s.failed2;
    m.sfxCatThrow = s.catThrow;
    m.sfxActivebird = s.activeBird;
    m.sfxSwingflap = s.swingflap;
    m.sfxCatLose = s.catLose;
    m.sfxCatWin = s.catWin;
    m.winstars = s.winStars;
}

// Waits, one frame at a time, for the clips synthesized elsewhere and hands them to the player.
class SoundBankHandOff : public engine::Behaviour {
public:
    engine::Ref<AudioClipManager> player;
    std::shared_future<const SoundSynth::Bank*> bank;

    void Update() override {
        if (!Ready(bank)) return;
        if (player && bank.get()) {
            Assign(*player, *bank.get());
            player->ClipsArrived();
        }
        SetEnabled(false);
    }
};

}  // namespace

void GameSceneAudio::SynthesizeInBackground() {
    if (pending()) return;
    pending() = std::async(std::launch::async, [] { return &SoundSynth::Get(); }).share();
}

void GameSceneAudio::UseBank(std::shared_future<const SoundSynth::Bank*> bank) {
    pending() = std::move(bank);
}

void GameSceneAudio::ResetForTests() {
    pending().reset();
}

AudioClipManager* GameSceneAudio::Build() {
    // The player reads its switches when it wakes, which must wait until its channels are set.
    engine::Engine::ConstructionScope scope;
    engine::GameObject* obj = engine::GameObject::Create("AudioClipManager");

    // The mix plan puts the music under the effects on its bus, not on this source.
    engine::AudioSystem& audio = engine::Engine::Current().audio();
    for (auto bus : {engine::AudioChannel::Music, engine::AudioChannel::Effects})
        audio.SetBusGain(bus, engine::AudioMeter::FromDb(MixPlan::BusGainDb(bus)));
    auto* music = obj->AddComponent<engine::AudioSource>();
    music->channel = engine::AudioChannel::Music;
    music->loop = true;
    music->fadeOnChange = MixPlan::MUSIC_FADE_SECONDS;
    auto* sfx = obj->AddComponent<engine::AudioSource>();
    sfx->channel = engine::AudioChannel::Effects;

    auto* m = obj->AddComponent<AudioClipManager>();
    m->audioBg = music;
    m->audioSfx = sfx;
    if (!pending()) {
        Assign(*m, SoundSynth::Get());
    } else if (Ready(*pending()) && pending()->get()) {
        Assign(*m, *pending()->get());
    } else {
        auto* handOff = obj->AddComponent<SoundBankHandOff>();
        handOff->player = m;
        handOff->bank = *pending();
    }
    for (const MixPlan::ComboStep& step : MixPlan::PopCombo()) m->comboSteps.push_back({step.pitch(), step.volume()});
    return m;
}
