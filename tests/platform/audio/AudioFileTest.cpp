/*
 * Checks reading and writing of sound files, both directly and as the microphone and speaker of an
 * engine. Recordings are made in a temporary directory and opened through the reader; the same
 * paths are then given to a file back end, which the shared session hands to an engine. A
 * recording that cannot be used must give the same kind of answer on both ways: an error that
 * names the file. The speaker file can be read back once the back end has been told to finish.
 */
#include "tests/platform/support/AudioTestSupport.h"

#include "platform/audio/AudioEngine.h"
#include "platform/audio/AudioFile.h"
#include "platform/audio/AudioFileBackend.h"

#include <sndfile.h>

#include <filesystem>
#include <fstream>

namespace platform::audio {
namespace {

namespace fs = std::filesystem;
using testing::AudioTest;

// Gives a test a directory of its own. The process id in the name keeps test programs running side
// by side apart; tests within one process reuse the name, which works because the destructor
// removes the directory.
class AudioFileTest : public AudioTest {
 protected:
  AudioFileTest() : dir(fs::temp_directory_path() / ("nt-audio-" + std::to_string(::getpid()))) {
    fs::create_directories(dir);
  }
  ~AudioFileTest() override { fs::remove_all(dir); }

  // Writes through the sound library itself and not through the writer under test, so it can also
  // produce files that the reader has to refuse, such as two channels or 44 100 Hz. Samples are
  // interleaved, hence frames times channels of them.
  std::string writeWav(const std::string& name, int rate, int channels, std::size_t frames) {
    const std::string path = (dir / name).string();
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    std::vector<float> samples(frames * static_cast<std::size_t>(channels));
    for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<float>(i % 100) / 200.0f;
    sf_writef_float(file, samples.data(), static_cast<sf_count_t>(frames));
    sf_close(file);
    return path;
  }

  fs::path dir;
};

TEST_F(AudioFileTest, UnusableRecordingsAreErrorsNamingFileAndFault) {
  const std::string good = writeWav("good.wav", 48000, 1, 48000);
  const std::string truncated = (dir / "truncated.wav").string();
  {
    std::ifstream in(good, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    // Half of the bytes are kept, from the front, so the header survives and still promises the
    // full length. The unnamed stream is closed at the end of the statement, which puts the bytes
    // on disk before the file is opened below.
    std::ofstream(truncated, std::ios::binary) << bytes.substr(0, bytes.size() / 2);
  }
  const std::string junk = (dir / "junk.wav").string();
  std::ofstream(junk) << "this is not a sound file";
  const struct {
    std::string path;
    std::string message;
  } cases[] = {
      {(dir / "missing.wav").string(), "cannot open the recording"},
      {junk, "not a readable sound file"},
      {truncated, "truncated"},
      {writeWav("stereo.wav", 48000, 2, 100), "found 2 channel(s) at 48000 Hz"},
      {writeWav("cd.wav", 44100, 1, 100), "found 1 channel(s) at 44100 Hz"},
  };
  for (const auto& c : cases) {
    auto opened = AudioFileReader::open(c.path);
    ASSERT_FALSE(opened.ok()) << c.path;
    EXPECT_NE(opened.error().where.find(c.path), std::string::npos);
    EXPECT_NE(opened.error().message.find(c.message), std::string::npos) << opened.error().message;

    // As the microphone: the device has none, and an engine that records will not start.
    auto backend = std::make_shared<AudioFileBackend>(AudioFileBackend::Options{c.path, ""});
    // Building the back end does not fail on a bad recording; the error is kept and can be asked
    // for.
    ASSERT_TRUE(backend->microphoneError().has_value());
    AudioSession::sharedInstance().setBackend(backend);
    AudioEngine engine;
    EXPECT_EQ(engine.inputNode()->inputFormat(0).channelCount, 0u);
    // The tap is what makes this engine record, so that its start depends on the microphone.
    engine.inputNode()->installTap(0, 4800, std::nullopt, [](const AudioPCMBuffer&, Date) {});
    auto started = engine.start();
    ASSERT_FALSE(started.ok());
    EXPECT_NE(started.error().describe().find(c.path), std::string::npos);
  }
  // The uncut file opens, so the refusal of its shortened copy is due to the missing bytes and not
  // to the format.
  EXPECT_TRUE(AudioFileReader::open(good).ok());
}

TEST_F(AudioFileTest, MicrophoneReadsTheRecordingAndSpeakerIsWritten) {
  // A recording of 0.25 s: the microphone hears it, then silence.
  const std::string recording = (dir / "mic.wav").string();
  {
    auto writer = AudioFileWriter::create(recording);
    ASSERT_TRUE(writer.ok());
    std::vector<float> ramp(12000);
    // Counting from i + 1 keeps zero out of the recording: it runs from 1/12000 to 1, so the first
    // zero heard marks the point where the recording has ended.
    for (std::size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<float>(i + 1) / 12000.0f;
    ASSERT_TRUE(writer.value()->write(ramp).ok());
    ASSERT_TRUE(writer.value()->close().ok());
  }
  const std::string speakerPath = (dir / "speaker.wav").string();
  auto backend = std::make_shared<AudioFileBackend>(AudioFileBackend::Options{recording, speakerPath});
  ASSERT_FALSE(backend->microphoneError().has_value());
  AudioSession::sharedInstance().setBackend(backend);
  AudioSession::sharedInstance().setOutputVolume(1.0f);

  AudioEngine engine;
  std::vector<float> heard;
  engine.inputNode()->installTap(0, 4800, std::nullopt, [&](const AudioPCMBuffer& b, Date) {
    heard.insert(heard.end(), b.channelData(0), b.channelData(0) + b.frameLength());
  });
  auto player = std::make_shared<AudioPlayerNode>();
  engine.attach(player);
  engine.connect(player, engine.mainMixerNode(), AudioFormat::standard(48000, 1));
  AudioPCMBuffer tone(AudioFormat::standard(48000, 1), 480);
  tone.setFrameLength(480);
  std::fill_n(tone.channelData(0), 480, 0.25f);
  player->scheduleBuffer(tone);
  player->play();
  ASSERT_TRUE(engine.start().ok());
  // Five cycles give 24 000 frames. The recording's 12 000 end in the middle of the third cycle,
  // so one buffer has to join recording and silence.
  sim.fastForwardBy(0.5);
  engine.stop();
  EXPECT_TRUE(backend->recordingFinished());
  ASSERT_EQ(heard.size(), 24000u);
  EXPECT_FLOAT_EQ(heard[0], 1.0f / 12000.0f);
  EXPECT_FLOAT_EQ(heard[11999], 1.0f);
  EXPECT_EQ(heard[12000], 0.0f);
  // The speaker's file is finished before it is opened for reading below.
  ASSERT_TRUE(backend->finish().ok());

  auto written = AudioFileReader::open(speakerPath);
  ASSERT_TRUE(written.ok()) << written.error().describe();
  // The file covers the whole run, not just the 480 frames of the tone: silence is written too.
  EXPECT_EQ(written.value()->frameCount(), 24000);
  std::vector<float> played(480);
  written.value()->read(0, played);
  EXPECT_FLOAT_EQ(played[0], 0.25f);
  EXPECT_FLOAT_EQ(played[479], 0.25f);
}

}  // namespace
}  // namespace platform::audio
