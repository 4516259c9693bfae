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
    float length() const {
        return samples.empty() ? 0.0f : float(samples.size()) / float(channels) / float(sampleRate);
    }
};
using AudioClipRef = std::shared_ptr<const AudioClip>;

// What a platform provides to make sound. Voices are numbered from 1; 0 means "not playing".
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual int Play(const AudioClip& clip, bool loop, float volume) = 0;
    virtual void Stop(int voice) = 0;
    virtual void SetVolume(int voice, float volume) = 0;
    virtual bool IsPlaying(int voice) const = 0;
};

// A source plays either music or sound effects; each channel can be muted as a whole.
enum class AudioChannel { Music, Effects };

// One entry of the log: a clip that was started.
struct AudioPlay {
    std::string clip;
    AudioChannel channel = AudioChannel::Effects;
    bool loop = false;
    bool oneShot = false;
    float volume = 1;     // as asked, before muting
    bool audible = true;  // false when its channel or source was muted
    double time = 0;      // unscaled game clock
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

    // The plays since the start (or the last ClearLog), oldest first; the oldest half is dropped
    // once it holds kLogLimit entries.
    static constexpr size_t kLogLimit = 8192;
    const std::vector<AudioPlay>& log() const { return log_; }
    void ClearLog() { log_.clear(); }
    // How many voices are sounding (or, muted, would be) right now.
    int ActiveVoiceCount();

    // Used by AudioSource. Returns a voice handle of this system (never 0).
    int Start(AudioClipRef clip, AudioChannel channel, bool loop, float volume, bool sourceMuted, bool oneShot);
    void Stop(int voice);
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
        double start = 0;
        int backendVoice = 0;  // 0: tracked by the clock only
    };
    static int Index(AudioChannel c) { return c == AudioChannel::Music ? 0 : 1; }
    static double Now();
    float Effective(const Voice& v) const;
    Voice* Find(int id);
    void Apply(Voice& v, float before);
    bool Finished(const Voice& v) const;
    void Prune();

    AudioBackend* backend_ = nullptr;
    bool muted_[2] = {false, false};
    std::vector<Voice> voices_;
    std::vector<AudioPlay> log_;
    int nextId_ = 1;
};

}  // namespace engine
