#pragma once
// The game's sound service (Master::Audio): short sounds by name on one shared source, one piece
// of looping music at a time on a second source, and the sound and music switches, kept in the
// preference store, which mute their source every frame while off.
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/Audio.h"
#include "engine/Object.h"

namespace game {

class AudioController : public engine::Component {
public:
    static constexpr const char* kSoundKey = "isSoundOn";
    static constexpr const char* kMusicKey = "isBackgroundMusicOn";

    engine::Ref<engine::AudioSource> audioSource_Background;  // music
    engine::Ref<engine::AudioSource> audioSource_OneShot;     // sound effects
    float volumne = 1.0f;                                     // used when a call passes -1
    bool isSoundOn = false;                                   // read from the store on creation
    bool isBackgroundMusicOn = false;                         // read from the store on creation

    // Plays "Audios/Sounds/" + soundName once, beside whatever else plays; a missing clip is ignored.
    void PlaySound(std::string_view soundName, float thisVolumne = -1);
    // Loops "Audios/Musics/" + musicName from its start. With startAgainIfPlaying false, music of
    // that name already playing is left alone.
    void PlayBackgroundMusic(const std::string& musicName, float thisVolumne = -1, bool startAgainIfPlaying = true);
    void StopBackgroundMusic();
    // Cuts every sound effect still playing.
    void StopSound();

    void ToggleSound();
    void ToggleBackgroundMusic();
    void TurnOnSound();
    void TurnOffSound();
    void TurnOnBackgroundMusic();
    void TurnOffBackgroundMusic();
    // Reads both switches from the preference store (1 is on; a missing key counts as 1).
    void ReadSetting();

    void Awake() override;
    void Update() override;

private:
    void StoreSound(bool on);
    // The clips of the sounds played so far, by sound name (nullptr: no such clip): shots play
    // their sound many times a second. Nothing invalidates it: the assets do not change while the
    // game runs.
    std::map<std::string, std::shared_ptr<engine::AudioClip>, std::less<>> sounds_;
    void StoreMusic(bool on);
};

}  // namespace game
