/*
 * Checks how the audio controller picks its two sources, keeps the sound and music switches in the
 * preferences, and plays music and one-shot sounds. Most tests build a controller through the
 * fixture, call it, step the world a frame where the sources have to catch up, and then read the
 * sources' state. Stored switches are read when a controller is created, so a test that needs
 * certain values writes them first. Controllers share the Master::Audio slot, which the oldest
 * living one keeps. The last test needs no controller: it loads a list of clips by path and limits
 * their file size.
 */
#include "game/shell/AudioController.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine/Prefs.h"
#include "engine/Resources.h"
#include "engine/testing/Harness.h"
#include "game/shell/Master.h"

namespace {

using engine::AudioSource;
using engine::GameObject;
using game::AudioController;
using game::Master;

class AudioControllerTest : public ::testing::Test {
protected:
    engine::testing::TestWorld tw;

    AudioController* Make(const std::string& name = "Audio") {
        // Created inactive so that both sources are in place before the controller starts up.
        // Their order matters: the first becomes the music source, the second the one for sounds.
        GameObject* go = GameObject::Create(name, nullptr, false);
        go->AddComponent<AudioSource>();
        go->AddComponent<AudioSource>();
        auto* audio = go->AddComponent<AudioController>();
        go->SetActive(true);
        return audio;
    }
    AudioSource* music(AudioController* a) { return a->audioSource_Background.get(); }
    AudioSource* sounds(AudioController* a) { return a->audioSource_OneShot.get(); }
};

TEST_F(AudioControllerTest, SwitchesAreOnWithoutStoredKeys) {
    auto* audio = Make();
    EXPECT_TRUE(audio->isSoundOn);
    EXPECT_TRUE(audio->isBackgroundMusicOn);
    // Creating the controller also enters it in the slot that Master::PlaySoundButtonClick uses.
    EXPECT_EQ(Master::Audio.get(), audio);
    auto sources = audio->gameObject()->GetComponents<AudioSource>();
    EXPECT_EQ(music(audio), sources[0]) << "the first source plays music";
    EXPECT_EQ(sounds(audio), sources[1]);
}

TEST_F(AudioControllerTest, OnlyAStoredOneMeansOn) {
    struct Case {
        int sound, musicValue;
        bool soundOn, musicOn;
    };
    // Only exactly 1 switches on: 2 and -1 count as off, like 0.
    for (auto c :
         {Case{0, 1, false, true}, Case{1, 0, true, false}, Case{2, -1, false, false}, Case{1, 1, true, true}}) {
        // Written before Make(), since the controller reads the keys when it is created.
        // Controllers from earlier rounds stay alive, but each new one reads the keys for itself.
        engine::Prefs::SetInt("isSoundOn", c.sound);
        engine::Prefs::SetInt("isBackgroundMusicOn", c.musicValue);
        auto* audio = Make();
        EXPECT_EQ(audio->isSoundOn, c.soundOn) << c.sound;
        EXPECT_EQ(audio->isBackgroundMusicOn, c.musicOn) << c.musicValue;
    }
}

TEST_F(AudioControllerTest, EveryChangeIsStoredAndSavedAtOnce) {
    auto* audio = Make();
    audio->ToggleSound();
    audio->ToggleBackgroundMusic();
    tw.ReloadPrefs();  // what a restart would read from disk
    // The fallback -5 is a value the controller does not store, so a missing key cannot pass for a
    // stored 0.
    EXPECT_EQ(engine::Prefs::GetInt("isSoundOn", -5), 0);
    EXPECT_EQ(engine::Prefs::GetInt("isBackgroundMusicOn", -5), 0);
    EXPECT_FALSE(Make("Audio2")->isSoundOn);

    // The stored sound value goes 0, 1, 0, 1 over the test, so both the toggle and the explicit
    // calls are seen writing each value.
    audio->ToggleSound();
    tw.ReloadPrefs();
    EXPECT_EQ(engine::Prefs::GetInt("isSoundOn", -5), 1);
    audio->TurnOffSound();
    audio->TurnOnBackgroundMusic();
    tw.ReloadPrefs();
    EXPECT_EQ(engine::Prefs::GetInt("isSoundOn", -5), 0);
    EXPECT_EQ(engine::Prefs::GetInt("isBackgroundMusicOn", -5), 1);
    audio->TurnOnSound();
    audio->TurnOffBackgroundMusic();
    EXPECT_TRUE(audio->isSoundOn);
    EXPECT_FALSE(audio->isBackgroundMusicOn);
    tw.ReloadPrefs();
    EXPECT_EQ(engine::Prefs::GetInt("isSoundOn", -5), 1);
    EXPECT_EQ(engine::Prefs::GetInt("isBackgroundMusicOn", -5), 0);
}

TEST_F(AudioControllerTest, MusicLoopsAndIsLeftAloneOnlyWhenAskedAndTheSameNamePlays) {
    auto* audio = Make();
    audio->PlayBackgroundMusic("bg_menu");
    ASSERT_TRUE(music(audio)->isPlaying());
    EXPECT_TRUE(music(audio)->loop);
    EXPECT_FLOAT_EQ(music(audio)->volume, 1.0f) << "-1 uses volumne";
    const float length = music(audio)->clip->length();
    // One second longer than the clip: without looping the source would have stopped by now.
    tw.StepSeconds(length + 1);
    EXPECT_TRUE(music(audio)->isPlaying()) << "music loops";
    const float position = music(audio)->time();
    // The position must be clearly away from 0, or the checks below could not tell a restart from
    // music left alone.
    ASSERT_GT(position, 0.5f);

    // With false and the same name playing, the whole call is dropped: the position stays, and the
    // 0.4 is not applied either.
    audio->PlayBackgroundMusic("bg_menu", 0.4f, false);
    EXPECT_FLOAT_EQ(music(audio)->time(), position) << "same music, no restart";
    EXPECT_FLOAT_EQ(music(audio)->volume, 1.0f);
    audio->PlayBackgroundMusic("bg_menu", 0.4f, true);
    EXPECT_FLOAT_EQ(music(audio)->time(), 0.0f) << "forced restart";
    EXPECT_FLOAT_EQ(music(audio)->volume, 0.4f);

    audio->volumne = 0.7f;
    // The false protects only music of the same name. The -1 now picks up the changed volumne of
    // 0.7.
    audio->PlayBackgroundMusic("bg_ending", -1, false);
    EXPECT_EQ(music(audio)->playingClip()->name(), "bg_ending") << "another name replaces it";
    EXPECT_FLOAT_EQ(music(audio)->volume, 0.7f);

    audio->PlayBackgroundMusic("no_such_music");
    // A missing clip also ends the music that was playing; the old one does not go on.
    EXPECT_EQ(music(audio)->clip, nullptr);
    EXPECT_FALSE(music(audio)->isPlaying()) << "a missing clip leaves the source silent";

    audio->PlayBackgroundMusic("bg_menu");
    audio->StopBackgroundMusic();
    EXPECT_FALSE(music(audio)->isPlaying());
}

TEST_F(AudioControllerTest, SoundsOverlapAndPlaySilentlyWhileSwitchedOff) {
    auto* audio = Make();
    audio->PlaySound("snd_click");
    audio->PlaySound("snd_transition", 0.5f);
    audio->PlaySound("no_such_sound");
    // Three calls but two sounds: the one without a clip adds nothing and does not disturb the
    // others.
    EXPECT_EQ(sounds(audio)->oneShotsPlaying(), 2);
    audio->StopSound();
    EXPECT_EQ(sounds(audio)->oneShotsPlaying(), 0);
    EXPECT_TRUE(sounds(audio)->enabled()) << "switched off and on again";

    audio->TurnOffSound();
    audio->TurnOffBackgroundMusic();
    audio->PlayBackgroundMusic("bg_menu");
    audio->PlaySound("snd_transition");
    // A frame passes before the mute flags are read, so they are not required to change within the
    // call.
    tw.Step();
    EXPECT_TRUE(sounds(audio)->mute);
    EXPECT_TRUE(music(audio)->mute);
    EXPECT_TRUE(sounds(audio)->isPlaying()) << "muted, still playing";
    EXPECT_TRUE(music(audio)->isPlaying());
    // Switching off mutes instead of stopping, so sounds and music already under way become
    // audible from where they are.
    audio->TurnOnSound();
    audio->TurnOnBackgroundMusic();
    tw.Step();
    EXPECT_FALSE(sounds(audio)->mute) << "heard again while it still plays";
    EXPECT_FALSE(music(audio)->mute);
    EXPECT_TRUE(sounds(audio)->isPlaying());
}

TEST_F(AudioControllerTest, SoundsAndMusicAreHeardAtTheVolumesTheCallersAskFor) {
    auto* audio = Make();
    // One way to play something, with the source, clip and level it should be heard at.
    struct Case {
        const char* what;
        std::function<void()> play;
        bool onMusic;
        const char* clip;
        float level;
    };
    const Case cases[] = {
        {"a sound at -1 takes volumne (1.0)", [&] { audio->PlaySound("snd_buy"); }, false, "snd_buy", 1.0f},
        {"a sound at its own volume", [&] { audio->PlaySound("snd_transition", 0.5f); }, false, "snd_transition", 0.5f},
        {"the button click", [] { Master::PlaySoundButtonClick(); }, false, "snd_click", 0.3f},
        {"a lower volumne",
         [&] {
             // volumne is back at 1.0 before the level is read, so 0.6 shows that a sound's level
             // is fixed when it starts.
             audio->volumne = 0.6f;
             audio->PlaySound("snd_buy");
             audio->volumne = 1.0f;
         },
         false, "snd_buy", 0.6f},
        {"music at -1 takes volumne", [&] { audio->PlayBackgroundMusic("bg_menu"); }, true, "bg_menu", 1.0f},
        {"music at its own volume", [&] { audio->PlayBackgroundMusic("bg_gameplay_1", 0.4f); }, true, "bg_gameplay_1",
         0.4f},
    };
    for (const Case& c : cases) {
        // Both sources are silenced first, so that exactly one entry is left to compare.
        audio->StopSound();
        audio->StopBackgroundMusic();
        c.play();
        tw.Step();
        auto heard = (c.onMusic ? music(audio) : sounds(audio))->playing();
        // Fatal, because the checks below read heard[0].
        ASSERT_EQ(heard.size(), 1u) << c.what;
        EXPECT_EQ(heard[0].clip, c.clip) << c.what;
        EXPECT_FLOAT_EQ(heard[0].level, c.level) << c.what;
        EXPECT_FALSE(heard[0].muted) << c.what;
        // Sounds are one-shots, music is the source's own clip.
        EXPECT_EQ(heard[0].oneShot, !c.onMusic) << c.what;
    }

    // Switched off, a sound plays at its level, muted.
    audio->StopSound();
    audio->TurnOffSound();
    Master::PlaySoundButtonClick();
    tw.Step();
    // A muted sound is still listed with its level of 0.3; only the muted flag differs.
    auto heard = sounds(audio)->playing();
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_FLOAT_EQ(heard[0].level, 0.3f);
    EXPECT_TRUE(heard[0].muted);
    audio->TurnOnSound();
}

TEST_F(AudioControllerTest, ButtonClickGoesThroughMasterAudioAndTheOlderControllerKeepsTheSlot) {
    Master::PlaySoundButtonClick();  // no audio yet: nothing happens
    auto* first = Make("First");
    auto* second = Make("Second");
    EXPECT_EQ(Master::Audio.get(), first);
    EXPECT_TRUE(second->isActiveAndEnabled()) << "the newcomer keeps running";
    // The click reaches only the controller in the slot. The second one stays silent although it
    // is active.
    Master::PlaySoundButtonClick();
    EXPECT_EQ(sounds(first)->oneShotsPlaying(), 1);
    EXPECT_EQ(sounds(second)->oneShotsPlaying(), 0);

    engine::Object::Destroy(first->gameObject());
    // The slot counts as free once the first controller is gone. The second, still alive, does not
    // move up; the next one created takes it.
    tw.Step();
    auto* third = Make("Third");
    EXPECT_EQ(Master::Audio.get(), third) << "a dead controller's slot is taken again";
}

TEST_F(AudioControllerTest, WithoutTwoSourcesCreationStopsBeforeTheSwitches) {
    // Created active, unlike in Make(), so the controller starts up inside AddComponent and finds
    // a single source.
    GameObject* go = GameObject::Create("Broken");
    go->AddComponent<AudioSource>();
    auto* audio = go->AddComponent<AudioController>();
    EXPECT_TRUE(tw.LogContains("two audio sources"));
    // Without stored keys a complete controller has this switch on, so false shows that start-up
    // ended before the keys were read.
    EXPECT_FALSE(audio->isSoundOn);
    audio->PlaySound("snd_click");  // no source: ignored
    audio->PlayBackgroundMusic("bg_menu");
    tw.Step();
}

TEST(ShippedClips, EveryNameTheGamePlaysResolvesToASmallClip) {
    engine::testing::TestWorld tw;
    std::vector<std::string> paths;
    for (const char* s : {"snd_click",
                          "snd_showHideDialog",
                          "snd_transition",
                          "snd_specialDialog",
                          "snd_buy",
                          "snd_countdownBomb",
                          "snd_defeat",
                          "snd_enemy05_attack",
                          "snd_explosion",
                          "snd_freeze",
                          "snd_getGold",
                          "snd_getReward",
                          "snd_go",
                          "snd_ready",
                          "snd_showLevelTitle",
                          "snd_showStar",
                          "snd_skill03_airplane",
                          "snd_unitDead",
                          "snd_unitNeedReload",
                          "snd_unitReload",
                          "snd_unitSet1",
                          "snd_unitSet2",
                          "snd_unlockUnit",
                          "snd_victory_2",
                          "snd_zombieDead1",
                          "snd_zombieDead2",
                          "snd_zombieDead3"})
        paths.push_back(std::string("Audios/Sounds/") + s);
    for (int i = 1; i <= 8; ++i) {
        // Gives two-digit numbers: 1 becomes 01, so the paths end in snd_unitShoot_01 and
        // snd_unitShoot_01_upgraded, up to 08.
        std::string id = (i < 10 ? "0" : "") + std::to_string(i);
        paths.push_back("Audios/Sounds/UnitShoots/snd_unitShoot_" + id);
        paths.push_back("Audios/Sounds/UnitShoots/snd_unitShoot_" + id + "_upgraded");
    }
    for (const char* m : {"bg_menu", "bg_gameplay_1", "bg_gameplay_2", "bg_ending"})
        paths.push_back(std::string("Audios/Musics/") + m);
    for (const auto& path : paths) {
        auto clip = engine::AudioClip::Load(path);
        // Fatal, so the clip is not used when it is missing; the paths after it are then not
        // checked.
        ASSERT_TRUE(clip) << path;
        EXPECT_GT(clip->length(), 0.0f) << path;
        auto file = engine::Resources::Locate(path, engine::ResourceKind::Audio);
        // The file must stay below 102400 bytes; exactly that size already fails. The limit
        // applies to music as well as sounds.
        EXPECT_LT(std::filesystem::file_size(*file), 100u * 1024u) << path;
    }
}

}  // namespace
