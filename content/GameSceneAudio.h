// The sound player object of the game scene: its two channels and every clip in its table.
#pragma once

class AudioClipManager;

class GameSceneAudio {
public:
    // Makes the "AudioClipManager" object. When a player already lives on from an earlier scene,
    // the new one removes itself at once and the old one keeps playing.
    static AudioClipManager* Build();
};
