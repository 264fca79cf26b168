/*
 * Tracks which sounds are playing by the world's unscaled clock and, while a device is open, mixes
 * them through SDL_mixer as well. StartVoice stamps the start time first and then tries for a
 * mixer copy and a channel; a voice that gets neither is tracked all the same. LateUpdate drops
 * the voices whose time is over and passes volume and mute on to the mixer. Clips, sources and
 * EnableDevice share one DeviceState, whose generation number tells whether a voice's channel
 * belongs to the present opening.
 */
#include "engine/Audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <set>

#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/World.h"

namespace engine {
namespace {

// Shared by all sources. The mixer's channels and the `reserved` flags must both have this size,
// since a channel number is used as the index of its flag.
constexpr int kChannels = 32;

struct DeviceState {
    bool open = false;
    std::uint64_t generation = 0;  // counts openings, so channels of an earlier opening are ignored
    // Empty while the device is closed, so check `open` before indexing.
    std::vector<bool> reserved;
    // Declared before the cache, so that it outlives the clips the cache drops at exit.
    std::set<AudioClip*> clips;  // every clip alive, for releasing their mixer copies
    // Holds a share of each clip, so a cached clip stays loaded even when no source uses it.
    std::map<std::string, std::shared_ptr<AudioClip>> cache;
    std::set<std::string> missing;  // paths already reported as missing (one line each)
    std::uint32_t cacheAt = 0;      // the downloads version the cache was checked against
};
DeviceState& D() {
    static DeviceState d;
    return d;
}

// Without a world the clock stands at 0, so a clip with a length that starts then does not run
// out.
double Now() {
    World* w = World::Current();
    return w ? w->unscaledTime() : 0.0;
}

// Puts the bytes together by hand, so the result does not depend on the host's byte order: 44 AC
// 00 00 gives 44100. The casts come before the shifts to keep the top byte out of the sign bit of
// an int.
std::uint32_t Le32(const unsigned char* p) {
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24);
}
std::uint16_t Le16(const unsigned char* p) { return std::uint16_t(p[0] | (p[1] << 8)); }

struct WavInfo {
    int channels = 0;
    int frequency = 0;
    double length = 0;
};

// Reads the header chunks of a PCM (or float) wav file; false when it is not one.
bool ReadWavHeader(const std::filesystem::path& file, WavInfo& out) {
    std::ifstream in(file, std::ios::binary);
    unsigned char riff[12];
    if (!in.read(reinterpret_cast<char*>(riff), 12)) return false;
    if (std::string(reinterpret_cast<char*>(riff), 4) != "RIFF" ||
        std::string(reinterpret_cast<char*>(riff) + 8, 4) != "WAVE")
        return false;
    bool haveFormat = false;
    int blockAlign = 0;
    // Walks the chunks, each with an 8-byte head of id and size, and passes over unknown ones,
    // until "data" gives the length. A "data" chunk before "fmt " makes the file unreadable.
    for (;;) {
        unsigned char head[8];
        if (!in.read(reinterpret_cast<char*>(head), 8)) return false;
        const std::string id(reinterpret_cast<char*>(head), 4);
        const std::uint32_t size = Le32(head + 4);
        if (id == "fmt ") {
            if (size < 16) return false;
            unsigned char fmt[16];
            if (!in.read(reinterpret_cast<char*>(fmt), 16)) return false;
            const int format = Le16(fmt);
            // The standard wav format tags for PCM, float and the extensible header.
            if (format != 1 && format != 3 && format != 0xFFFE) return false;
            out.channels = Le16(fmt + 2);
            out.frequency = static_cast<int>(Le32(fmt + 4));
            blockAlign = Le16(fmt + 12);
            // A block size or frequency of 0 would be a divisor below; a frequency too big for an
            // int turns negative in the cast and is refused here too.
            if (out.channels <= 0 || out.frequency <= 0 || blockAlign <= 0) return false;
            haveFormat = true;
            // 16 bytes are already read, and chunks are padded to an even size: for size 18 it
            // skips 2 bytes, for 17 it skips 1 and the pad byte.
            in.seekg(static_cast<std::streamoff>(size - 16 + (size & 1)), std::ios::cur);
        } else if (id == "data") {
            if (!haveFormat) return false;
            // Whole sample frames divided by the rate: 176400 bytes in blocks of 4 are 44100
            // frames, which at 44100 Hz last 1 second.
            out.length = static_cast<double>(size / static_cast<std::uint32_t>(blockAlign)) / out.frequency;
            return true;
        } else {
            in.seekg(static_cast<std::streamoff>(size + (size & 1)), std::ios::cur);
        }
        if (!in) return false;
    }
}

// Takes the lowest free channel. It stays taken, even after the sound has ended, until StopVoice
// gives it back.
int ReserveChannel() {
    auto& d = D();
    if (!d.open) return -1;
    for (int i = 0; i < kChannels; ++i)
        if (!d.reserved[i]) {
            d.reserved[i] = true;
            return i;
        }
    return -1;  // every channel busy: the sound is tracked but not mixed
}

}  // namespace

// ---- clips ----

AudioClip::~AudioClip() {
    ReleaseChunk();
    // `clips` holds plain pointers, so a clip has to leave it before it dies, or closing the
    // device would use a dead one.
    D().clips.erase(this);
}

std::shared_ptr<AudioClip> AudioClip::Load(const std::string& path) {
    auto& d = D();
    // A sound whose downloaded file changed loads again from the file found now.
    Resources::ForgetDownloadChanges(d.cacheAt, [&d](const std::string& changed) { d.cache.erase(changed); });
    if (auto it = d.cache.find(path); it != d.cache.end()) return it->second;
    auto file = Resources::Locate(path, ResourceKind::Audio);
    if (!file) {
        // insert().second is true only the first time, which limits the warning to one per path.
        // The lookup itself runs again on each Load, so a file that turns up later is found.
        if (Resources::IsValidPath(path) && d.missing.insert(path).second)
            Log::Warning("missing resource: sound " + path);
        return nullptr;
    }
    WavInfo info;
    if (!ReadWavHeader(*file, info)) {
        Log::Error("not a readable wav file: " + path);
        return nullptr;
    }
    // make_shared cannot reach the private constructor.
    std::shared_ptr<AudioClip> clip(new AudioClip());
    clip->path_ = path;
    auto slash = path.rfind('/');
    clip->name_ = slash == std::string::npos ? path : path.substr(slash + 1);
    clip->file_ = file->string();
    clip->length_ = static_cast<float>(info.length);
    clip->frequency_ = info.frequency;
    clip->channels_ = info.channels;
    d.clips.insert(clip.get());
    d.cache.emplace(path, clip);
    return clip;
}

void AudioClip::ClearCache() {
    // Clips still held by sources live on; the next Load of their path makes a separate object.
    D().cache.clear();
    D().missing.clear();
}

// A failed load is not remembered: the next start of this clip tries again and logs again.
void* AudioClip::DeviceChunk() {
    if (!D().open) return nullptr;
    if (!chunk_) {
        chunk_ = Mix_LoadWAV(file_.c_str());
        if (!chunk_) Log::Error("cannot load sound " + path_ + ": " + Mix_GetError());
    }
    return chunk_;
}

void AudioClip::ReleaseChunk() {
    if (chunk_) Mix_FreeChunk(static_cast<Mix_Chunk*>(chunk_));
    chunk_ = nullptr;
}

// ---- sources ----

bool AudioSource::Sounding(const Voice& v, double now) {
    if (!v.clip) return false;
    // A clip of 0.5 s started at 10 sounds until just before 10.5. A loop sounds until it is
    // stopped.
    return v.loop || now < v.start + v.clip->length();
}

// The generation check matters after a reopening: an old voice's channel number may by then belong
// to another sound. Setting the channel to -1 makes a second call harmless.
void AudioSource::StopVoice(Voice& v) {
    auto& d = D();
    if (v.channel >= 0 && d.open && v.device == d.generation) {
        Mix_HaltChannel(v.channel);
        d.reserved[v.channel] = false;
    }
    v.channel = -1;
}

// The product is clamped, not its factors: volume 0.5 with scale 3 gives 1.
float AudioSource::LevelOf(const Voice& v) const { return std::clamp(volume * v.volumeScale, 0.0f, 1.0f); }

std::vector<AudioSource::PlayingSound> AudioSource::playing() const {
    std::vector<PlayingSound> out;
    const double now = Now();
    if (mainPlaying_ && Sounding(main_, now)) out.push_back({main_.clip->name(), LevelOf(main_), mute, false});
    for (const Voice& v : oneShots_)
        if (Sounding(v, now)) out.push_back({v.clip->name(), LevelOf(v), mute, true});
    return out;
}

void AudioSource::ApplyVolume(const Voice& v) const {
    auto& d = D();
    if (v.channel < 0 || !d.open || v.device != d.generation) return;
    float level = mute ? 0.0f : LevelOf(v);
    Mix_Volume(v.channel, static_cast<int>(std::lround(level * MIX_MAX_VOLUME)));
}

// Needs a voice with a clip. The start time is set before any early return, so timing is the same
// with or without a channel.
void AudioSource::StartVoice(Voice& v) {
    v.start = Now();
    v.channel = -1;
    auto* chunk = static_cast<Mix_Chunk*>(v.clip->DeviceChunk());
    if (!chunk) return;
    int ch = ReserveChannel();
    if (ch < 0) return;
    v.channel = ch;
    v.device = D().generation;
    // Set before playing, because the channel may still have the volume of its previous sound.
    ApplyVolume(v);
    // The last argument counts repeats: -1 loops without end, 0 plays once.
    if (Mix_PlayChannel(ch, chunk, v.loop ? -1 : 0) < 0) {
        Log::Error(std::string("cannot play sound: ") + Mix_GetError());
        StopVoice(v);
    }
}

void AudioSource::Prune() {
    const double now = Now();
    if (mainPlaying_ && !Sounding(main_, now)) {
        // Also needed for a sound that has run out, as this is what frees its channel.
        StopVoice(main_);
        mainPlaying_ = false;
        main_.clip.reset();
    }
    for (auto it = oneShots_.begin(); it != oneShots_.end();) {
        if (Sounding(*it, now)) {
            ++it;
        } else {
            StopVoice(*it);
            it = oneShots_.erase(it);
        }
    }
}

void AudioSource::Play() {
    // Must come before main_ is overwritten, which would lose the channel number and leave the
    // channel reserved. It also means that Play with no clip, or on an inactive source, silences
    // what was playing.
    if (mainPlaying_) StopVoice(main_);
    mainPlaying_ = false;
    main_ = Voice{};
    if (!clip || !isActiveAndEnabled()) return;
    // The voice keeps its own copies, so changing `clip` or `loop` later does not touch the sound
    // under way.
    main_.clip = clip;
    main_.loop = loop;
    StartVoice(main_);
    mainPlaying_ = true;
}

void AudioSource::Stop() {
    if (mainPlaying_) StopVoice(main_);
    mainPlaying_ = false;
    main_ = Voice{};
    for (auto& v : oneShots_) StopVoice(v);
    oneShots_.clear();
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale) {
    if (!oneShot || !isActiveAndEnabled()) return;
    // Frees the channels of ended sounds first, so that the new one can have them.
    Prune();
    Voice v;
    v.clip = oneShot;
    v.volumeScale = volumeScale;
    StartVoice(v);
    // Voice has no destructor that stops it, so moving or erasing one leaves its channel alone;
    // only StopVoice frees it.
    oneShots_.push_back(std::move(v));
}

// The flag alone is not enough: it stays set after the clip has run out, until the next Prune.
bool AudioSource::isPlayingClip() const { return mainPlaying_ && Sounding(main_, Now()); }

int AudioSource::oneShotsPlaying() const {
    const double now = Now();
    return static_cast<int>(
        std::count_if(oneShots_.begin(), oneShots_.end(), [now](const Voice& v) { return Sounding(v, now); }));
}

bool AudioSource::isPlaying() const { return isPlayingClip() || oneShotsPlaying() > 0; }

float AudioSource::time() const {
    if (!isPlayingClip()) return 0;
    double elapsed = Now() - main_.start;
    double len = main_.clip->length();
    // Folds the time into one pass: 5 s into a 2 s loop gives 1. The length check avoids fmod by
    // 0, which is NaN.
    if (main_.loop && len > 0) elapsed = std::fmod(elapsed, len);
    return static_cast<float>(elapsed);
}

std::shared_ptr<AudioClip> AudioSource::playingClip() const { return isPlayingClip() ? main_.clip : nullptr; }

// Changes to volume and mute reach sounds already in the mixer here, not when the fields are set.
void AudioSource::LateUpdate() {
    Prune();
    if (mainPlaying_) ApplyVolume(main_);
    for (auto& v : oneShots_) ApplyVolume(v);
}

// Disabling ends the sounds for good; enabling the source again does not resume them.
void AudioSource::OnDisable() { Stop(); }
void AudioSource::OnDestroy() { Stop(); }

// ---- device ----

bool Audio::EnableDevice(bool on) {
    auto& d = D();
    if (on == d.open) return true;
    if (on) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            Log::Error(std::string("cannot start SDL audio: ") + SDL_GetError());
            return false;
        }
        if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
            Log::Error(std::string("cannot open the sound device: ") + Mix_GetError());
            // Undoes the SDL_InitSubSystem above, so that a later attempt starts from the same
            // state.
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
        Mix_AllocateChannels(kChannels);
        d.open = true;
        // Makes channels from an earlier opening invalid. Sounds already tracked are not started
        // in the mixer; they stay silent until played again.
        ++d.generation;
        d.reserved.assign(kChannels, false);
        return true;
    }
    Mix_HaltChannel(-1);
    // The chunks are freed after all channels are halted and before the mixer closes; DeviceChunk
    // loads them again for the next opening.
    for (AudioClip* c : d.clips) c->ReleaseChunk();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    d.open = false;
    d.reserved.clear();
    return true;
}

bool Audio::deviceEnabled() { return D().open; }

}  // namespace engine
