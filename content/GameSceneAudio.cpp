// The sound player object of the game scene: its two channels and every clip in its table.
#include "content/GameSceneAudio.h"

#include "content/MixPlan.h"
#include "content/SoundSynth.h"
#include "engine/AudioMeter.h"
#include "engine/AudioSource.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "game/scenes/AudioClipManager.h"

AudioClipManager* GameSceneAudio::Build() {
    const SoundSynth::Bank& s = SoundSynth::Get();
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
    m->menuMusic = s.menuMusic;
    m->gameMusic = s.gameMusic;
    m->sfxClick = s.click;
    m->sfxThunder = s.thunder;
    m->sfxBomb = s.bomb;
    m->sfxTouched = s.touched;
    m->sfxDrop = s.drop;
    m->sfxThrow = s.throwShot;
    m->sfxArrow = s.arrow;
    m->sfxVictory1 = s.victory1;
    m->sfxVictory2 = s.victory2;
    m->sfxVictory3 = s.victory3;
    m->sfxFailed1 = s.failed1;
    m->sfxFailed2 = s.failed2;
    m->sfxCatThrow = s.catThrow;
    m->sfxActivebird = s.activeBird;
    m->sfxSwingflap = s.swingflap;
    m->sfxCatLose = s.catLose;
    m->sfxCatWin = s.catWin;
    m->winstars = s.winStars;
    for (const MixPlan::ComboStep& step : MixPlan::PopCombo()) m->comboSteps.push_back({step.pitch(), step.volume()});
    return m;
}
