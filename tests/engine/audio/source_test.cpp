// Audio sources on the loopback device: playback advances exactly with the frames rendered.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_types.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/type_registry.h"

namespace sortie::test {
namespace {

// The tests count in frames of this length, so 0.1 s of sound is five frames and one second is
// fifty.
constexpr float kDt = 0.02f;  // seconds a frame
constexpr int kSilence = 2;   // the mixer dithers its 16-bit output by a step or so

// Makes a mono clip of seconds times frequency samples: 0.1 s at 48000 Hz gives 4800.
std::shared_ptr<AudioClip> Tone(float seconds, int16_t level = 8000, int frequency = 48000) {
    // A square wave: loud enough to find in the mix, simple to make.
    std::vector<int16_t> samples(size_t(seconds * float(frequency)));
    // Integer division flips the sign every 24 samples: samples 0 to 23 are -level, 24 to 47 are
    // +level. A full cycle is 48 samples, which is a 1000 Hz tone at the default frequency.
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = (i / 24) % 2 ? level : int16_t(-level);
    return AudioClip::Create("tone", 1, frequency, std::move(samples));
}

struct Peak {
    int left = 0, right = 0;
};
// Reads the mix as interleaved left and right samples. An empty mix gives zero for both sides, and
// a sample left without a partner at the end is skipped.
Peak PeakOf(const std::vector<int16_t>& mix) {
    Peak p;
    for (size_t i = 0; i + 1 < mix.size(); i += 2) {
        // Widening to int comes before abs because 32768, the magnitude of the lowest 16-bit
        // value, does not fit in int16_t.
        p.left = std::max(p.left, std::abs(int(mix[i])));
        p.right = std::max(p.right, std::abs(int(mix[i + 1])));
    }
    return p;
}

class AudioSources : public ::testing::Test {
protected:
    static AudioConfig Loopback(int maxVoices = 32) {
        AudioConfig c;
        c.output = AudioOutput::Loopback;
        c.maxVoices = maxVoices;
        return c;
    }
    void SetUp() override {
        // The default configuration has to be in place before the world makes its AudioSystem, as
        // the asserts below check that the system came up on the loopback device.
        AudioSystem::SetDefaultConfig(Loopback());
        // The listener's volume is shared by the whole process, and one test below leaves it at 0.
        // Without this reset, tests run after it would measure silence.
        AudioListener::SetVolume(1);
        world = std::make_unique<World>();
        ASSERT_TRUE(world->System<AudioSystem>().hasOutput());
        ASSERT_TRUE(world->System<AudioSystem>().device().loopback());
    }
    void TearDown() override {
        world.reset();
        // The default configuration outlives the world. AutoUsesTheLoopbackDeviceWithoutAWindow
        // asserts that the output is Auto again, so every test that changes the default must put
        // it back.
        AudioSystem::SetDefaultConfig(AudioConfig{});
    }
    // The object is active, so the component wakes inside AddComponent, before it has a clip.
    // Play-on-awake therefore finds nothing to start, and a test has to call Play itself.
    AudioSource* NewSource(std::shared_ptr<AudioClip> clip, bool loop = false) {
        GameObject* go = world->CreateObject("Speaker");
        auto* s = go->AddComponent<AudioSource>();
        s->clip = std::move(clip);
        s->loop = loop;
        return s;
    }
    void Frame(int count = 1) {
        for (int i = 0; i < count; ++i) world->Frame(kDt);
    }
    // Looks the system up in the current world on each call, so it stays right after a test has
    // replaced the world.
    AudioSystem& audio() { return world->System<AudioSystem>(); }
    std::unique_ptr<World> world;
};

TEST_F(AudioSources, PlayRunsForTheClipsLengthThenStops) {
    AudioSource* s = NewSource(Tone(0.1f));  // five frames of 0.02 s
    s->Play();
    EXPECT_TRUE(s->isPlaying());
    Frame(2);
    EXPECT_TRUE(s->isPlaying());
    // Two frames of 0.02 s make 0.04 s. The tolerance of 0.002 s is a tenth of a frame, so being
    // off by a whole frame would fail.
    EXPECT_NEAR(s->time(), 0.04f, 0.002f);
    // Six frames now make 0.12 s, one frame more than the clip lasts, so its end has been noticed
    // by the time of the check.
    Frame(4);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(audio().activeVoices(), 0) << "the finished voice went back to the pool";
}

TEST_F(AudioSources, LoopingKeepsPlayingAndWraps) {
    AudioSource* s = NewSource(Tone(0.1f), true);
    s->Play();
    Frame(17);  // 0.34 s
    EXPECT_TRUE(s->isPlaying());
    // 0.34 s is three full passes of the 0.1 s clip plus 0.04 s: time() gives the place in the
    // clip, not the total time played.
    EXPECT_NEAR(s->time(), 0.04f, 0.002f);
    s->loop = false;  // read every frame: the clip now ends
    // From 0.04 s the clip has 0.06 s left, which is three frames. The other two are slack.
    Frame(5);
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioSources, StopEndsTheClipAndEveryOneShot) {
    AudioSource* s = NewSource(Tone(1), true);
    s->Play();
    s->PlayOneShot(Tone(1));
    s->PlayOneShot(Tone(1));
    Frame();
    // One voice for the looping clip and one for each of the two one-shots.
    EXPECT_EQ(audio().activeVoices(), 3);
    s->Stop();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(audio().activeVoices(), 0);
    // Stop rewinds as well, unlike Pause, which keeps the place.
    EXPECT_EQ(s->time(), 0);
}

TEST_F(AudioSources, OneShotsOverlapEndOnTheirOwnAndDoNotCountAsPlaying) {
    // The source has no clip of its own: a one-shot plays the clip passed to it.
    AudioSource* s = NewSource(nullptr);
    auto shot = Tone(0.05f);
    s->PlayOneShot(shot, 0.5f);
    Frame();
    s->PlayOneShot(shot);
    // isPlaying speaks for the source's own clip only, so it stays false with two one-shots
    // sounding.
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(audio().activeVoices(), 2);
    // Each shot lasts 0.05 s, two and a half frames. After three frames in all the first shot is
    // over, while the second, started one frame later, has played 0.04 s.
    Frame(2);
    EXPECT_EQ(audio().activeVoices(), 1);
    Frame(2);
    EXPECT_EQ(audio().activeVoices(), 0);
}

TEST_F(AudioSources, PlayAgainRestartsFromTheBeginning) {
    AudioSource* s = NewSource(Tone(1));
    s->Play();
    Frame(10);
    ASSERT_NEAR(s->time(), 0.2f, 0.002f);
    // Play on a source that is already playing starts the clip over and does not layer a second
    // copy, hence the single voice checked below.
    s->Play();
    Frame();
    EXPECT_NEAR(s->time(), 0.02f, 0.002f);
    EXPECT_EQ(audio().activeVoices(), 1);
}

TEST_F(AudioSources, PauseHoldsThePlaceUnPauseCarriesOn) {
    AudioSource* s = NewSource(Tone(1));
    s->Play();
    Frame(5);
    s->Pause();
    EXPECT_FALSE(s->isPlaying());
    Frame(10);
    // The ten paused frames add nothing: the time is still that of the five frames before Pause,
    // 0.1 s.
    EXPECT_NEAR(s->time(), 0.1f, 0.002f);
    s->UnPause();
    Frame(5);
    EXPECT_TRUE(s->isPlaying());
    // Five frames before the pause and five after it make 0.2 s.
    EXPECT_NEAR(s->time(), 0.2f, 0.002f);
}

TEST_F(AudioSources, TimeSetWhileStoppedIsWherePlayStarts) {
    AudioSource* s = NewSource(Tone(1));
    s->SetTime(0.5f);
    // Nothing is playing, so the value must come back exactly as set. The checks during playback
    // allow a tolerance.
    EXPECT_EQ(s->time(), 0.5f);
    s->Play();
    Frame();
    EXPECT_NEAR(s->time(), 0.52f, 0.002f);
    // While the clip plays, SetTime moves the playing position at once, without another Play.
    s->SetTime(0.1f);
    EXPECT_NEAR(s->time(), 0.1f, 0.002f);
    // From 0.1 s, fifty frames reach 1.1 s, beyond the one-second clip.
    Frame(50);  // past the end: the next Play starts where SetTime says
    ASSERT_FALSE(s->isPlaying());
    s->SetTime(0.9f);
    s->Play();
    Frame();
    EXPECT_NEAR(s->time(), 0.92f, 0.002f);
}

TEST_F(AudioSources, PlayOnAwakeStartsWhenTheObjectBecomesActiveAndDisablingStops) {
    GameObject* go = world->CreateObject("Music");
    // The object is made inactive before the component is added, so waking waits until the clip is
    // set. Otherwise play-on-awake would run with no clip.
    go->SetActive(false);
    auto* s = go->AddComponent<AudioSource>();
    s->clip = Tone(1);
    go->SetActive(true);
    EXPECT_TRUE(s->isPlaying());
    // Disabling stops the sound and frees its voice at once, with no frame in between.
    s->SetEnabled(false);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(audio().activeVoices(), 0);
    // The capture begins just before Play, so the count of one covers only that call's warning.
    LogCapture log;
    s->Play();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(log.Count(LogLevel::Warning, "disabled audio source"), 1);
}

TEST_F(AudioSources, DestroyingTheObjectFreesItsVoices) {
    AudioSource* s = NewSource(Tone(1), true);
    s->Play();
    s->PlayOneShot(Tone(1));
    world->Destroy(&s->gameObject());
    // Destroy is deferred to the end of the frame, so the voices are only checked after one has
    // run.
    Frame();
    EXPECT_EQ(audio().activeVoices(), 0);
}

TEST_F(AudioSources, PlayingNothingIsQuiet) {
    AudioSource* s = NewSource(nullptr);
    s->Play();
    EXPECT_FALSE(s->isPlaying());
    // A clip that exists but holds no samples is a case apart from a null clip, and it must not
    // take a voice either.
    s->clip = AudioClip::Create("empty", 1, 44100, {});
    s->Play();
    EXPECT_FALSE(s->isPlaying());
    LogCapture log;
    s->PlayOneShot(nullptr);
    EXPECT_EQ(log.Count(LogLevel::Warning, "without a clip"), 1);
    EXPECT_EQ(audio().activeVoices(), 0);
}

TEST_F(AudioSources, TheVoiceLimitCutsTheOldestOneShotFirst) {
    // SetUp built its world with 32 voices. The limit of 2 takes a new world, made after the
    // default has changed.
    world.reset();
    AudioSystem::SetDefaultConfig(Loopback(2));
    world = std::make_unique<World>();
    AudioSource* music = NewSource(Tone(1), true);
    music->Play();
    AudioSource* s = NewSource(nullptr);
    LogCapture log;
    s->PlayOneShot(Tone(1));
    // The music and the first one-shot fill both voices, so this one needs a voice that is in use.
    // The first one-shot loses its voice, with one warning.
    s->PlayOneShot(Tone(1));
    EXPECT_EQ(audio().activeVoices(), 2);
    EXPECT_TRUE(music->isPlaying()) << "the one-shot gave way, not the music";
    EXPECT_EQ(log.Count(LogLevel::Warning, "sounds at once"), 1);
}

TEST_F(AudioSources, TheMixFollowsVolumeMuteAndTheListenersVolume) {
    AudioSource* s = NewSource(Tone(1), true);
    s->Play();
    // Each setting is given three frames before the mix is read, so that the peak is taken after
    // the change has been picked up.
    Frame(3);
    const Peak loud = PeakOf(audio().lastMix());
    EXPECT_GT(loud.left, 2000);
    EXPECT_NEAR(loud.left, loud.right, loud.left / 20) << "a 2D sound is centred";

    s->volume = 0.25f;
    Frame(3);
    const Peak quiet = PeakOf(audio().lastMix());
    // Volume scales the peak linearly. With a loud peak of 4000, a volume of 0.25 should give
    // 1000, give or take 200.
    EXPECT_NEAR(quiet.left, loud.left / 4, loud.left / 20);

    s->mute = true;
    Frame(3);
    EXPECT_LE(PeakOf(audio().lastMix()).left, kSilence);
    EXPECT_TRUE(s->isPlaying()) << "muted sounds keep playing";

    s->mute = false;
    AudioListener::SetVolume(0);
    Frame(3);
    EXPECT_LE(PeakOf(audio().lastMix()).left, kSilence);
}

TEST_F(AudioSources, A3DSoundIsHeardFromTheListenersPlace) {
    GameObject* ears = world->CreateObject("Camera");
    ears->AddComponent<AudioListener>();
    ears->transform().SetPosition({100, 0, 0});
    AudioSource* s = NewSource(Tone(1), true);
    // Fully 3D: the position decides loudness and side. The 2D sound in the test above is centred
    // instead.
    s->spatialBlend = 1;
    s->minDistance = 1;
    s->maxDistance = 50;
    s->rolloffMode = AudioRolloffMode::Linear;
    s->transform().SetPosition({105, 0, 0});  // 5 m to the listener's right
    s->Play();
    Frame(3);
    const Peak right = PeakOf(audio().lastMix());
    // The distance of 5 lies between minDistance 1 and maxDistance 50, so the sound is still
    // audible, and the side facing it must be more than twice as loud.
    EXPECT_GT(right.right, 2 * right.left);

    // Only the listener turns. The source stays put, so the swap of sides shows that the
    // listener's rotation counts as well as its position.
    ears->transform().SetEulerAngles({0, 180, 0});  // turned around: now on its left
    Frame(3);
    const Peak left = PeakOf(audio().lastMix());
    EXPECT_GT(left.left, 2 * left.right);

    s->transform().SetPosition({200, 0, 0});  // beyond maxDistance, linear rolloff: silent
    Frame(3);
    EXPECT_LE(PeakOf(audio().lastMix()).left, kSilence);
}

TEST(AudioTypes, SourcesLoadFromFieldsWithTheirClip) {
    // The types must be registered before the lookups below, which would otherwise find nothing.
    RegisterAudioTypes();
    const TypeInfo* type = TypeRegistry::Global().Find("AudioSource");
    ASSERT_NE(type, nullptr);
    ASSERT_NE(TypeRegistry::Global().Find("AudioListener"), nullptr);
    AudioConfig loopback;
    loopback.output = AudioOutput::Loopback;
    AudioSystem::SetDefaultConfig(loopback);
    World world;
    GameObject* go = world.CreateObject("Gun");
    // create adds the component to the object and returns a general pointer. The cast is right
    // because the type was looked up as AudioSource.
    auto* s = static_cast<AudioSource*>(type->create(*go));
    auto clip = AudioClip::Create("bang", 1, 8000, std::vector<int16_t>(80, 100));
    clip->assetPath = "sounds/bang.wav";
    LoadContext ctx;
    // Stands in for the asset loader. It gives the clip only for the right kind and path, so a
    // wrong request yields null and fails the clip comparison below.
    ctx.loadAsset = [&](const std::string& kind, const std::string& path) -> std::shared_ptr<void> {
        return kind == AudioClip::kAssetType && path == clip->assetPath ? clip : nullptr;
    };
    type->read(*s, Json::parse(R"({"clip": "sounds/bang.wav", "volume": 0.5, "loop": true,
                                   "spatialBlend": 1, "minDistance": 10, "maxDistance": 100})"),
               ctx);
    EXPECT_TRUE(ctx.errors.empty());
    EXPECT_EQ(s->clip, clip);
    EXPECT_EQ(s->volume, 0.5f);
    EXPECT_TRUE(s->loop);
    EXPECT_EQ(s->maxDistance, 100);
    // A clip is written back as its asset path, the same form that read takes.
    EXPECT_EQ(type->write(*s)["clip"], "sounds/bang.wav");
    AudioSystem::SetDefaultConfig(AudioConfig{});
}

TEST(AudioConfigCheck, OutOfRangeValuesAreRefused) {
    AudioConfig c;
    c.maxVoices = 0;
    EXPECT_THROW(AudioSystem::SetDefaultConfig(c), std::invalid_argument);
    // Made valid again, so that the second exception can only come from the frequency.
    c.maxVoices = 8;
    c.loopbackFrequency = 100;
    EXPECT_THROW(AudioSystem::SetDefaultConfig(c), std::invalid_argument);
}

}  // namespace
}  // namespace sortie::test

namespace sortie::test {
namespace {

TEST(AudioOutputChoice, AutoUsesTheLoopbackDeviceWithoutAWindow) {
    // Guards the test's own premise: an earlier test that failed to restore the default would show
    // up here.
    ASSERT_EQ(AudioSystem::defaultConfig().output, AudioOutput::Auto);
    World world;
    const AudioDevice& device = world.System<AudioSystem>().device();
    EXPECT_TRUE(device.open());
    EXPECT_TRUE(device.loopback()) << "headless runs never depend on a sound card";
}

}  // namespace
}  // namespace sortie::test

namespace sortie::test {
namespace {

// Runs in a fresh process (the sound library reads its driver list once, at first use).
TEST(AudioOutputChoiceDeathTest, WithoutASoundDeviceTheLoopbackDeviceTakesOver) {
    // In this style the child process runs the test binary anew and does not just fork, so it
    // inherits no sound library state from earlier tests.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child exits with 0 only if the device is both open and a loopback one. The text is
    // matched against the child's stderr, so the fallback must also be reported there. The changed
    // environment variable stays in the child.
    EXPECT_EXIT(
        {
            setenv("ALSOFT_DRIVERS", "no-such-driver", 1);
            AudioDevice device(AudioOutput::Device, 48000);
            std::exit(device.open() && device.loopback() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "No sound device could be opened");
}

}  // namespace
}  // namespace sortie::test
