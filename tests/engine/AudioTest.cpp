/*
 * Checks audio clips and sources through what game code can observe: lengths, playback state and
 * time, not sound. The fixture writes small silent wav files into a temporary search folder, so
 * each expected length follows from frames divided by sample rate. Tests load those clips by
 * resource path, start them on one source and step the world, then compare the state with the time
 * that has passed. The clip cache, the downloaded set and the device switch are static and outlive
 * a test, so the fixture or the test that changes them puts them back.
 */
#include "engine/Audio.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "engine/Resources.h"
#include "engine/testing/Harness.h"

namespace {

using engine::AudioClip;
using engine::AudioSource;
using engine::GameObject;

// Wav numbers are little-endian: 16 goes out as the bytes 10 00 00 00 in hex, whatever the host's
// byte order.
void Put32(std::string& s, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void Put16(std::string& s, std::uint16_t v) {
    s.push_back(static_cast<char>(v & 0xFF));
    s.push_back(static_cast<char>(v >> 8));
}

// A silent PCM wav; an extra chunk before "data" checks that the reader skips unknown chunks.
std::string Wav(int rate, int channels, int bits, int frames, bool extraChunk = false) {
    // Bytes for one frame across all channels: 2 channels of 16 bits give 4, so 22050 frames fill
    // 88200 data bytes.
    const int blockAlign = channels * bits / 8;
    std::string body = "WAVE";
    body += "fmt ";
    // The fmt fields that follow take 2+2+4+4+2+2 = 16 bytes; the 1 after it marks plain PCM.
    Put32(body, 16);
    Put16(body, 1);
    Put16(body, static_cast<std::uint16_t>(channels));
    Put32(body, static_cast<std::uint32_t>(rate));
    Put32(body, static_cast<std::uint32_t>(rate * blockAlign));
    Put16(body, static_cast<std::uint16_t>(blockAlign));
    Put16(body, static_cast<std::uint16_t>(bits));
    if (extraChunk) {
        body += "LIST";
        // The size field excludes the pad byte. A reader that advances by 3 instead of 4 lands on
        // the last 'x' and misses "data".
        Put32(body, 3);  // odd size: padded to 4
        body += std::string(4, 'x');
    }
    body += "data";
    Put32(body, static_cast<std::uint32_t>(frames * blockAlign));
    // Silence depends on the sample format: 8-bit samples are unsigned with their midpoint at
    // 0x80, 16-bit ones are signed around 0.
    body += std::string(static_cast<size_t>(frames * blockAlign), bits == 8 ? '\x80' : '\0');
    std::string out = "RIFF";
    // The RIFF size counts everything after itself, from "WAVE" on, so the body has to be complete
    // first.
    Put32(out, static_cast<std::uint32_t>(body.size()));
    return out + body;
}

class AudioTest : public ::testing::Test {
protected:
    engine::testing::TestWorld tw;
    engine::testing::TempFolder folder;
    AudioSource* source = nullptr;

    void SetUp() override {
        // Every test reuses the same resource paths, so clips cached earlier must go before the
        // new files are looked up.
        AudioClip::ClearCache();
        engine::Resources::AddSearchFolder(folder.path());
        std::filesystem::create_directories(folder.path() / "Test");
        Write("Test/one_second", Wav(22050, 1, 8, 22050));
        Write("Test/half_second", Wav(44100, 2, 16, 22050, true));
        Write("Test/quarter", Wav(8000, 1, 16, 2000));
        std::ofstream(folder.path() / "Test/not_a_wav.wav") << "just some text";
        // 30 bytes end inside the fmt chunk, which starts at byte 12 and needs 24 with its header;
        // no data chunk is left.
        Write("Test/truncated", Wav(22050, 1, 8, 100).substr(0, 30));
        source = GameObject::Create("Speaker")->AddComponent<AudioSource>();
    }
    void TearDown() override {
        engine::Resources::ClearAllDownloaded();
        AudioClip::ClearCache();
    }
    // Names are given without the extension, as resource paths are. The temporary stream closes at
    // the end of the statement, so the file is complete before anything loads it.
    void Write(const std::string& name, const std::string& bytes) {
        std::ofstream(folder.path() / (name + ".wav"), std::ios::binary) << bytes;
    }
    std::shared_ptr<AudioClip> Clip(const std::string& path) {
        auto c = AudioClip::Load(path);
        EXPECT_TRUE(c) << path;
        return c;
    }
};

TEST_F(AudioTest, ClipsComeFromTheWavHeaderByResourcePath) {
    auto one = Clip("Test/one_second");
    EXPECT_FLOAT_EQ(one->length(), 1.0f);
    EXPECT_EQ(one->name(), "one_second");
    EXPECT_EQ(one->path(), "Test/one_second");
    EXPECT_FLOAT_EQ(Clip("Test/half_second")->length(), 0.5f);
    EXPECT_EQ(Clip("Test/half_second")->channels(), 2);
    EXPECT_FLOAT_EQ(Clip("Test/quarter")->length(), 0.25f);
    // Compares the pointers, so an equal but separately loaded clip would fail.
    EXPECT_EQ(AudioClip::Load("Test/one_second"), one) << "loaded once and shared";

    EXPECT_EQ(AudioClip::Load("Test/missing"), nullptr);
    EXPECT_EQ(AudioClip::Load("Test/not_a_wav"), nullptr);
    EXPECT_EQ(AudioClip::Load("Test/truncated"), nullptr);
    EXPECT_TRUE(tw.LogContains("Test/not_a_wav"));
    EXPECT_EQ(AudioClip::Load("../Test/one_second"), nullptr);

    auto click = AudioClip::Load("Audios/Sounds/snd_click");
    ASSERT_TRUE(click) << "the shipped sounds resolve by resource path";
    EXPECT_GT(click->length(), 0.0f);
    EXPECT_FALSE(engine::Audio::deviceEnabled()) << "no sound device unless the sdl backend asks";
}

TEST_F(AudioTest, AClipLoadsAgainWhenItsDownloadedFileIsRegisteredReplacedOrCleared) {
    auto shipped = Clip("Test/quarter");
    auto other = Clip("Test/one_second");
    EXPECT_FLOAT_EQ(shipped->length(), 0.25f);
    const auto download = folder.path() / "download.wav";
    std::ofstream(download, std::ios::binary) << Wav(22050, 1, 8, 22050);
    // Registering the path is what makes the next load read the new file: 22050 frames at 22050
    // Hz, so 1 s instead of 0.25 s.
    engine::Resources::SetDownloaded("Test/quarter", download);
    EXPECT_FLOAT_EQ(Clip("Test/quarter")->length(), 1.0f);
    EXPECT_EQ(AudioClip::Load("Test/quarter"), AudioClip::Load("Test/quarter")) << "then shared again";
    EXPECT_EQ(AudioClip::Load("Test/one_second"), other) << "a clip whose file did not change stays loaded";

    // Same file name, new content: 4000 frames at 8000 Hz last 0.5 s. Only the second registration
    // tells the cache about it.
    std::ofstream(download, std::ios::binary | std::ios::trunc) << Wav(8000, 1, 16, 4000);
    engine::Resources::SetDownloaded("Test/quarter", download);
    EXPECT_FLOAT_EQ(Clip("Test/quarter")->length(), 0.5f);
    // With the download gone, the path resolves to the search folder's file again.
    engine::Resources::ClearDownloaded("Test/quarter");
    EXPECT_FLOAT_EQ(Clip("Test/quarter")->length(), 0.25f);
    EXPECT_FLOAT_EQ(shipped->length(), 0.25f) << "a clip already held keeps its sound";
}

TEST_F(AudioTest, AClipPlaysForItsLengthInRealTimeWhateverTheTimeScale) {
    source->clip = Clip("Test/half_second");
    EXPECT_FALSE(source->isPlaying());
    // A scale of 0 freezes scaled time, so any progress below comes from real time.
    tw.world().SetTimeScale(0);
    source->Play();
    EXPECT_TRUE(source->isPlaying());
    EXPECT_EQ(source->playingClip(), source->clip);
    tw.StepSeconds(0.45);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), 0.45f, 0.02f);
    // 0.55 s in total, past the 0.5 s length; the source then drops its playing clip and its time
    // returns to 0.
    tw.StepSeconds(0.1);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(source->playingClip(), nullptr);
    EXPECT_EQ(source->time(), 0.0f);
}

TEST_F(AudioTest, PlayRestartsALoopPlaysUntilStoppedAndMuteKeepsPlaying) {
    source->clip = Clip("Test/half_second");
    source->Play();
    tw.StepSeconds(0.3);
    source->Play();
    EXPECT_NEAR(source->time(), 0.0f, 1e-4f) << "Play starts from the beginning";
    // Without the restart, 0.6 s would have passed and the 0.5 s clip would be over.
    tw.StepSeconds(0.3);
    EXPECT_TRUE(source->isPlaying()) << "0.3 s after the restart";

    source->loop = true;
    source->mute = true;
    source->Play();
    // Four full loops take 2.0 s, which leaves the position at 0.2 s in the fifth.
    tw.StepSeconds(2.2);
    EXPECT_TRUE(source->isPlaying()) << "looping and muted, still playing";
    EXPECT_NEAR(source->time(), 0.2f, 0.02f);
    source->Stop();
    EXPECT_FALSE(source->isPlaying());

    source->clip = nullptr;
    source->Play();
    EXPECT_FALSE(source->isPlaying()) << "no clip, nothing plays";
}

TEST_F(AudioTest, OneShotsOverlapAndEndOnTheirOwn) {
    auto quarter = Clip("Test/quarter");
    auto one = Clip("Test/one_second");
    source->PlayOneShot(one, 0.3f);
    tw.StepSeconds(0.1);
    source->PlayOneShot(quarter);
    source->PlayOneShot(quarter);
    EXPECT_EQ(source->oneShotsPlaying(), 3);
    EXPECT_TRUE(source->isPlaying());
    // One-shots count for isPlaying but not for isPlayingClip, which covers only the source's own
    // clip.
    EXPECT_FALSE(source->isPlayingClip());
    // At 0.4 s both quarters, started at 0.1 s, ended at 0.35 s; the first one-shot runs until 1.0
    // s.
    tw.StepSeconds(0.3);
    EXPECT_EQ(source->oneShotsPlaying(), 1);
    tw.StepSeconds(0.7);
    EXPECT_EQ(source->oneShotsPlaying(), 0);
    EXPECT_FALSE(source->isPlaying());
    source->PlayOneShot(nullptr);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioTest, SwitchingASourceOffCutsEverythingItPlays) {
    source->clip = Clip("Test/one_second");
    source->loop = true;
    source->Play();
    source->PlayOneShot(Clip("Test/half_second"));
    // No frame is stepped between off and on, so the cut cannot wait for the next update.
    source->SetEnabled(false);
    source->SetEnabled(true);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(source->oneShotsPlaying(), 0);

    source->PlayOneShot(Clip("Test/half_second"));
    source->Play();
    source->Stop();
    EXPECT_FALSE(source->isPlaying()) << "Stop also ends the one-shots";

    source->gameObject()->SetActive(false);
    source->Play();
    source->PlayOneShot(Clip("Test/half_second"));
    EXPECT_FALSE(source->isPlaying()) << "an inactive source plays nothing";
    source->gameObject()->SetActive(true);

    // The clip still loops, so it cannot have ended by itself before the destroy. The source
    // pointer must not be used after the steps below.
    source->Play();
    engine::Object::Destroy(source->gameObject());
    tw.Step(2);  // a source destroyed while playing goes quietly
}

TEST_F(AudioTest, WithTheDeviceOpenTheObservableStateIsTheSame) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    // The 0 passed to setenv keeps a driver already chosen in the environment.
    ASSERT_TRUE(engine::Audio::EnableDevice(true)) << "SDL's dummy audio driver did not open";
    EXPECT_TRUE(engine::Audio::deviceEnabled());
    source->clip = Clip("Test/half_second");
    source->Play();
    // The count must follow the requests, not the channels the mixer can give them.
    for (int i = 0; i < 40; ++i) source->PlayOneShot(Clip("Test/quarter"), 0.5f);  // more than the mixer's channels
    source->volume = 0.5f;
    tw.Step();
    EXPECT_TRUE(source->isPlayingClip());
    EXPECT_EQ(source->oneShotsPlaying(), 40);
    tw.StepSeconds(0.3);
    EXPECT_EQ(source->oneShotsPlaying(), 0);
    EXPECT_TRUE(source->isPlaying());
    // About 0.55 s since Play, so the 0.5 s clip has ended; the one-shots went at 0.25 s.
    tw.StepSeconds(0.25);
    EXPECT_FALSE(source->isPlaying());
    source->Play();
    // Closing also restores the default for other tests in this process, one of which expects no
    // device.
    EXPECT_TRUE(engine::Audio::EnableDevice(false));
    EXPECT_TRUE(source->isPlaying()) << "closing the device leaves the state alone";
    source->Stop();
    EXPECT_FALSE(engine::Audio::deviceEnabled());
}

}  // namespace
