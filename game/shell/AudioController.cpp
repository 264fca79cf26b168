/*
 * Plays sounds and music through two audio sources and keeps the on/off switches in the preference
 * store. Awake finds the sources and loads the switches; the Turn and Toggle methods go through
 * StoreSound or StoreMusic, which change a flag and save it. Update then carries the flags to the
 * sources as mute, so playing code never has to look at a switch.
 */
#include "game/shell/AudioController.h"

#include "engine/Log.h"
#include "engine/Prefs.h"
#include "game/shell/Master.h"

namespace game {

void AudioController::Awake() {
    Master::TakeSlotIfEmpty(Master::Audio, this);
    // If either source is unset, both are taken from the object in component order: music first,
    // sound effects second.
    if (!audioSource_Background || !audioSource_OneShot) {
        auto sources = gameObject()->GetComponents<engine::AudioSource>();
        if (sources.size() < 2) {
            engine::Log::Error("AudioController needs two audio sources on '" + gameObject()->name() + "'");
            return;
        }
        audioSource_Background = engine::Ref<engine::AudioSource>::From(sources[0]);
        audioSource_OneShot = engine::Ref<engine::AudioSource>::From(sources[1]);
    }
    ReadSetting();
}

// Muting does not stop the music, so switching it back on needs no new Play call.
void AudioController::Update() {
    if (audioSource_Background) audioSource_Background->mute = !isBackgroundMusicOn;
    if (audioSource_OneShot) audioSource_OneShot->mute = !isSoundOn;
}

void AudioController::ReadSetting() {
    // Exactly 1 means on; 0 or any other stored number reads as off.
    isSoundOn = engine::Prefs::GetInt(kSoundKey, 1) == 1;
    isBackgroundMusicOn = engine::Prefs::GetInt(kMusicKey, 1) == 1;
}

void AudioController::PlaySound(std::string_view soundName, float thisVolumne) {
    auto it = sounds_.find(soundName);
    // A failed load is stored as well, so a missing clip is not loaded again on each request.
    if (it == sounds_.end())
        it = sounds_.emplace(std::string(soundName), engine::AudioClip::Load("Audios/Sounds/" + std::string(soundName)))
                 .first;
    const std::shared_ptr<engine::AudioClip>& clip = it->second;
    if (!clip || !audioSource_OneShot) return;
    // Only exactly -1 selects the default volume; 0.3 plays at 0.3 and 0 stays 0.
    audioSource_OneShot->PlayOneShot(clip, thisVolumne == -1 ? volumne : thisVolumne);
}

void AudioController::PlayBackgroundMusic(const std::string& musicName, float thisVolumne, bool startAgainIfPlaying) {
    engine::AudioSource* music = audioSource_Background.get();
    if (!music) return;
    if (!startAgainIfPlaying) {
        // The comparison is by clip name, so musicName has to equal the name the loaded clip
        // reports for the running music to be kept.
        auto playing = music->playingClip();
        if (playing && playing->name() == musicName) return;
    }
    music->clip = engine::AudioClip::Load("Audios/Musics/" + musicName);
    music->loop = true;
    music->volume = thisVolumne == -1 ? volumne : thisVolumne;
    music->Play();
}

void AudioController::StopBackgroundMusic() {
    if (audioSource_Background) audioSource_Background->Stop();
}

void AudioController::StopSound() {
    if (!audioSource_OneShot) return;
    // Switching the source off cuts its running one-shots; switching it straight back on lets
    // later sounds play.
    audioSource_OneShot->SetEnabled(false);
    audioSource_OneShot->SetEnabled(true);
}

void AudioController::StoreSound(bool on) {
    isSoundOn = on;
    engine::Prefs::SetInt(kSoundKey, on ? 1 : 0);
    engine::Prefs::Save();
}

void AudioController::StoreMusic(bool on) {
    isBackgroundMusicOn = on;
    engine::Prefs::SetInt(kMusicKey, on ? 1 : 0);
    engine::Prefs::Save();
}

void AudioController::ToggleSound() { StoreSound(!isSoundOn); }
void AudioController::ToggleBackgroundMusic() { StoreMusic(!isBackgroundMusicOn); }
void AudioController::TurnOnSound() { StoreSound(true); }
void AudioController::TurnOffSound() { StoreSound(false); }
void AudioController::TurnOnBackgroundMusic() { StoreMusic(true); }
void AudioController::TurnOffBackgroundMusic() { StoreMusic(false); }

}  // namespace game
