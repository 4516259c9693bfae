// Audio: clips of PCM made in code, the backend a platform plays them through, and the system
// that keeps every voice of the game: which source started it, on which channel, for how long.
// Without a backend the game is silent but the system still tracks what plays and keeps a log
// of every play, so tests can see the sound the game would make.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

struct AudioClip {
    std::string name;
    int sampleRate = 44100;
    int channels = 1;
    std::vector<int16_t> samples;  // interleaved when channels > 1
    // How many voices of this clip may sound at once (0: no limit); a new one beyond that takes
    // the place of the oldest. Voices of one clip start at least `stagger` seconds apart, so a
    // wave of the same sound reads as a run of hits instead of one loud blur.
    int maxVoices = 0;
    float stagger = 0;
    float length() const {
        return samples.empty() ? 0.0f : float(samples.size()) / float(channels) / float(sampleRate);
    }
};
using AudioClipRef = std::shared_ptr<const AudioClip>;

// A source plays either music or sound effects; each channel can be muted as a whole.
enum class AudioChannel { Music, Effects };

// How a backend is to start a voice.
struct VoiceStart {
    AudioChannel channel = AudioChannel::Effects;
    bool loop = false;
    float volume = 1;  // 0 to 1
    float pitch = 1;   // playback rate: 2 is an octave up (and half as long)
    float delay = 0;   // seconds before it sounds
};

// What a platform provides to make sound. Voices are numbered from 1; 0 means "not playing".
// A voice counts as playing from Play, through its delay, until it has ended.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual int Play(const AudioClipRef& clip, const VoiceStart& start) = 0;
    virtual void Stop(int voice) = 0;
    // Turns a voice down to silence over `seconds`, then ends it.
    virtual void FadeOut(int voice, float seconds) {
        (void)seconds;
        Stop(voice);
    }
    virtual void SetVolume(int voice, float volume) = 0;
    virtual bool IsPlaying(int voice) const = 0;
};

// One entry of the log: a clip that was started.
struct AudioPlay {
    std::string clip;
    AudioChannel channel = AudioChannel::Effects;
    bool loop = false;
    bool oneShot = false;
    float volume = 1;     // as asked, before muting
    float pitch = 1;      // playback rate
    bool audible = true;  // false when its channel or source was muted
    double time = 0;      // unscaled game clock at which it starts to sound (after any stagger)
};

class AudioSystem {
public:
    AudioSystem() = default;
    ~AudioSystem();
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    void SetBackend(AudioBackend* backend) { backend_ = backend; }
    AudioBackend* backend() const { return backend_; }

    // Muting silences a channel's voices but keeps them going, so unmuting brings them back.
    void SetChannelMuted(AudioChannel channel, bool muted);
    bool IsChannelMuted(AudioChannel channel) const { return muted_[Index(channel)]; }
    // A channel's gain (0 to 1) scales every voice on it: the music sits under the effects by this,
    // not by each source's own volume. Logged volumes are before it.
    void SetBusGain(AudioChannel channel, float gain);
    float BusGain(AudioChannel channel) const { return busGain_[Index(channel)]; }

    // The plays since the start (or the last ClearLog), oldest first; the oldest half is dropped
    // once it holds kLogLimit entries.
    static constexpr size_t kLogLimit = 8192;
    const std::vector<AudioPlay>& log() const { return log_; }
    void ClearLog() { log_.clear(); }
    // How many voices are sounding (or, muted, would be) right now.
    int ActiveVoiceCount();

    // Used by AudioSource. Returns a voice handle of this system (never 0 for a clip).
    int Start(AudioClipRef clip, AudioChannel channel, bool loop, float volume, bool sourceMuted, bool oneShot,
              float pitch = 1.0f);
    void Stop(int voice);
    // The voice goes quiet over `seconds` and then ends; until then it counts as playing.
    void FadeOut(int voice, float seconds);
    bool IsPlaying(int voice);
    // Volume and source mute of a running voice.
    void SetVoiceVolume(int voice, float volume);
    void SetVoiceMuted(int voice, bool sourceMuted);

private:
    struct Voice {
        int id = 0;
        AudioClipRef clip;
        AudioChannel channel = AudioChannel::Effects;
        bool loop = false;
        float volume = 1;
        bool sourceMuted = false;
        float pitch = 1;
        double start = 0;      // when it sounds; later than now while staggered
        double fadeEnd = 0;    // 0: not fading
        int backendVoice = 0;  // 0: tracked by the clock only
    };
    static int Index(AudioChannel c) { return c == AudioChannel::Music ? 0 : 1; }
    static double Now();
    float Effective(const Voice& v) const;
    Voice* Find(int id);
    void Apply(Voice& v, float before);
    bool Finished(const Voice& v) const;
    void Prune();
    // Applies the clip's voice limit and stagger; returns how long the new voice must wait.
    double MakeRoomFor(const AudioClip& clip, double now);

    AudioBackend* backend_ = nullptr;
    bool muted_[2] = {false, false};
    float busGain_[2] = {1, 1};
    std::vector<Voice> voices_;
    std::vector<AudioPlay> log_;
    int nextId_ = 1;
};

}  // namespace engine
