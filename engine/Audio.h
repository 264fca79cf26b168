#pragma once
// Audio: clips by resource path and the AudioSource component.
//
// A source's state (what is playing, for how long) is kept on the world's real-time clock: a
// clip plays for its length in real time (looping clips until stopped), whatever the time scale.
// That state is the same whether or not a sound device is open. Only when the device is enabled
// (Audio::EnableDevice(true), asked for by the sdl backend) is the sound also mixed through
// SDL2_mixer; by default (tests, headless runs) no device is opened.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Object.h"

namespace engine {

class AudioClip {
public:
    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    // The clip at a resource path ("Audios/Sounds/snd_click" -> assets/Audios/Sounds/snd_click.wav),
    // loaded once and shared (again after a download registers, replaces or clears its file);
    // nullptr (logged) when there is no such file or it is not a readable PCM wav file.
    static std::shared_ptr<AudioClip> Load(const std::string& path);
    // Forgets the loaded clips (the next Load reads the file again).
    static void ClearCache();

    const std::string& path() const { return path_; }
    const std::string& name() const { return name_; }  // last part of the path: "snd_click"
    float length() const { return length_; }           // seconds, from the wav header
    int frequency() const { return frequency_; }
    int channels() const { return channels_; }

private:
    friend class AudioSource;
    friend class Audio;
    AudioClip() = default;
    void* DeviceChunk();  // the mixer's copy, loaded on first use while the device is open
    void ReleaseChunk();

    std::string path_, name_, file_;
    float length_ = 0;
    int frequency_ = 0;
    int channels_ = 0;
    void* chunk_ = nullptr;
};

class AudioSource : public Component {
public:
    std::shared_ptr<AudioClip> clip;
    bool loop = false;
    float volume = 1;   // 0..1
    bool mute = false;  // playing goes on, silently

    // Plays `clip` from its start (restarting it when it already plays).
    void Play();
    // Stops the clip and every one-shot sound of this source.
    void Stop();
    // Plays a clip once at volume * volumeScale, beside whatever else this source plays.
    void PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale = 1);
    // The clip or a one-shot sound is playing.
    bool isPlaying() const;
    // The clip started by Play() is playing (one-shots aside).
    bool isPlayingClip() const;
    // Number of one-shot sounds still playing.
    int oneShotsPlaying() const;
    // Seconds into the clip started by Play() (0 when it does not play).
    float time() const;
    // The clip that Play() started, while it plays. A change of `loop` takes effect at the next
    // Play().
    std::shared_ptr<AudioClip> playingClip() const;

    // One sound as it is heard now: the clip's name, its level (0..1: the source's volume, times
    // the one-shot's volume scale), and whether the source's mute silences it. Kept the same way
    // with or without a sound device, so tests and headless runs can check what a player hears.
    struct PlayingSound {
        std::string clip;
        float level = 0;
        bool muted = false;
        bool oneShot = false;
    };
    // Every sound playing now: the clip started by Play() first, then the one-shots in order.
    std::vector<PlayingSound> playing() const;

    void LateUpdate() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    struct Voice {
        std::shared_ptr<AudioClip> clip;
        double start = 0;
        bool loop = false;
        float volumeScale = 1;
        int channel = -1;          // mixer channel while the device is open
        std::uint64_t device = 0;  // which opening of the device the channel belongs to
    };
    static bool Sounding(const Voice& v, double now);
    void Prune();
    void StartVoice(Voice& v);
    static void StopVoice(Voice& v);
    void ApplyVolume(const Voice& v) const;
    float LevelOf(const Voice& v) const;

    Voice main_;
    bool mainPlaying_ = false;
    std::vector<Voice> oneShots_;
};

class Audio {
public:
    // Opens (true) or closes (false) the sound device. Opening initialises SDL audio and the
    // mixer; false (logged) when that fails, in which case sources stay silent.
    static bool EnableDevice(bool on);
    static bool deviceEnabled();
};

}  // namespace engine
