#include "platform/audio/AudioEngine.h"

#include "platform/audio/AudioBackend.h"
#include "platform/audio/AudioSession.h"
#include "platform/dispatch/Dispatch.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <set>
#include <utility>

namespace platform::audio {

// ---- nodes

void AudioNode::installTap([[maybe_unused]] AudioNodeBus bus, std::uint32_t bufferSize,
                           std::optional<AudioFormat> format, AudioNodeTapBlock block) {
  assert(bus == 0 && "nodes have one output bus");
  assert(bufferSize > 0 && "a tap buffer holds frames");
  std::lock_guard lock(nodeMutex_);
  tap_ = Tap{bufferSize, format, std::make_shared<AudioNodeTapBlock>(std::move(block)), {}, Date()};
}

void AudioNode::removeTap(AudioNodeBus) {
  std::lock_guard lock(nodeMutex_);
  tap_.reset();
}

bool AudioNode::hasTap() const {
  std::lock_guard lock(nodeMutex_);
  return tap_.has_value();
}

AudioFormat AudioNode::outputFormat(AudioNodeBus) const {
  std::lock_guard lock(nodeMutex_);
  return connectedFormat_.value_or(AudioFormat::standard(48000.0, 1));
}

void AudioNode::process(std::vector<float>&) {}

AudioFormat AudioInputNode::inputFormat(AudioNodeBus) const {
  return AudioSession::sharedInstance().backend()->inputFormat();
}

AudioFormat AudioInputNode::outputFormat(AudioNodeBus bus) const { return inputFormat(bus); }

void AudioPlayerNode::scheduleBuffer(const AudioPCMBuffer& buffer) {
  const float* samples = buffer.channelData(0);
  Scheduled item{std::vector<float>(samples, samples + buffer.frameLength()), buffer.format().sampleRate};
  if (item.samples.empty() || !(item.sampleRate > 0)) return;
  std::lock_guard lock(nodeMutex_);
  scheduled_.push_back(std::move(item));
}

void AudioPlayerNode::play() {
  std::lock_guard lock(nodeMutex_);
  playing_ = true;
}

void AudioPlayerNode::stop() {
  std::lock_guard lock(nodeMutex_);
  playing_ = false;
  scheduled_.clear();
  position_ = 0;
}

bool AudioPlayerNode::isPlaying() const {
  std::lock_guard lock(nodeMutex_);
  return playing_;
}

void AudioPlayerNode::resetState() {
  scheduled_.clear();
  position_ = 0;
}

std::vector<float> AudioPlayerNode::pull(std::size_t frames, double outputRate) {
  std::vector<float> out(frames, 0.0f);
  std::lock_guard lock(nodeMutex_);
  if (!playing_) return out;
  for (std::size_t i = 0; i < frames; ++i) {
    while (!scheduled_.empty() && position_ >= static_cast<double>(scheduled_.front().samples.size())) {
      position_ -= static_cast<double>(scheduled_.front().samples.size());
      scheduled_.pop_front();
    }
    if (scheduled_.empty()) {
      position_ = 0;
      break;
    }
    const Scheduled& front = scheduled_.front();
    const auto index = static_cast<std::size_t>(position_);
    const double fraction = position_ - static_cast<double>(index);
    float next = 0.0f;
    if (index + 1 < front.samples.size()) {
      next = front.samples[index + 1];
    } else if (scheduled_.size() > 1) {
      next = scheduled_[1].samples.front();
    }
    const double current = front.samples[index];
    out[i] = static_cast<float>(current + fraction * (static_cast<double>(next) - current));
    position_ += front.sampleRate / outputRate;
  }
  return out;
}

AudioUnitEQ::AudioUnitEQ(int numberOfBands) : bands_(static_cast<std::size_t>(std::max(numberOfBands, 0))) {
  filters_.resize(bands_.size());
}

AudioUnitEQFilterParameters AudioUnitEQ::band(int index) const {
  std::lock_guard lock(nodeMutex_);
  assert(index >= 0 && index < numberOfBands() && "band of the equaliser");
  return bands_[static_cast<std::size_t>(index)];
}

void AudioUnitEQ::setBand(int index, AudioUnitEQFilterParameters parameters) {
  std::lock_guard lock(nodeMutex_);
  assert(index >= 0 && index < numberOfBands() && "band of the equaliser");
  bands_[static_cast<std::size_t>(index)] = parameters;
}

void AudioUnitEQ::setBypass(bool bypass) {
  std::lock_guard lock(nodeMutex_);
  bypass_ = bypass;
}

void AudioUnitEQ::resetState() {
  for (auto& filter : filters_) filter.z1 = filter.z2 = 0;
}

namespace {

bool sameDesign(const AudioUnitEQFilterParameters& a, const AudioUnitEQFilterParameters& b) {
  return a.filterType == b.filterType && a.frequency == b.frequency && a.bandwidth == b.bandwidth;
}

}  // namespace

void AudioUnitEQ::process(std::vector<float>& samples) {
  std::lock_guard lock(nodeMutex_);
  if (bypass_) return;
  const double rate = 48000.0;
  for (std::size_t b = 0; b < bands_.size(); ++b) {
    const AudioUnitEQFilterParameters& band = bands_[b];
    if (band.bypass) continue;
    const bool high = band.filterType == AudioUnitEQFilterType::highPass ||
                      band.filterType == AudioUnitEQFilterType::resonantHighPass;
    const bool low = band.filterType == AudioUnitEQFilterType::lowPass ||
                     band.filterType == AudioUnitEQFilterType::resonantLowPass;
    if (!high && !low) continue;
    Biquad& f = filters_[b];
    if (!sameDesign(f.designedFor, band) || f.designedRate != rate) {
      // Second-order Butterworth (resonant kinds: Q 2), bilinear transform.
      const bool resonant = band.filterType == AudioUnitEQFilterType::resonantHighPass ||
                            band.filterType == AudioUnitEQFilterType::resonantLowPass;
      const double frequency = std::clamp(static_cast<double>(band.frequency), 10.0, 0.49 * rate);
      const double w0 = 2.0 * M_PI * frequency / rate;
      const double alpha = std::sin(w0) / (2.0 * (resonant ? 2.0 : M_SQRT1_2));
      const double c = std::cos(w0);
      const double a0 = 1.0 + alpha;
      f.b0 = (high ? (1.0 + c) : (1.0 - c)) / 2.0 / a0;
      f.b1 = (high ? -(1.0 + c) : (1.0 - c)) / a0;
      f.b2 = f.b0;
      f.a1 = -2.0 * c / a0;
      f.a2 = (1.0 - alpha) / a0;
      f.designedFor = band;
      f.designedRate = rate;
    }
    for (float& sample : samples) {
      const double x = sample;
      const double y = f.b0 * x + f.z1;
      f.z1 = f.b1 * x - f.a1 * y + f.z2;
      f.z2 = f.b2 * x - f.a2 * y;
      sample = static_cast<float>(y);
    }
  }
}

float AudioMixerNode::outputVolume() const {
  std::lock_guard lock(nodeMutex_);
  return volume_;
}

void AudioMixerNode::setOutputVolume(float volume) {
  std::lock_guard lock(nodeMutex_);
  volume_ = std::clamp(volume, 0.0f, 1.0f);
}

void AudioMixerNode::process(std::vector<float>& samples) {
  const float volume = outputVolume();
  if (volume == 1.0f) return;
  for (float& sample : samples) sample *= volume;
}

// ---- engine

struct AudioEngine::State : std::enable_shared_from_this<AudioEngine::State> {
  mutable std::mutex mutex;
  std::shared_ptr<AudioInputNode> input;
  std::shared_ptr<AudioMixerNode> mixer;
  std::vector<std::shared_ptr<AudioNode>> attached;  // input and mixer first
  std::vector<std::pair<AudioNode*, AudioNode*>> edges;  // (from, to)
  bool running = false;
  std::uint64_t generation = 0;
  std::shared_ptr<AudioBackend> backend;
  std::shared_ptr<dispatch::DispatchQueue> queue;
  Date startTime;
  std::uint64_t cycle = 0;
  std::vector<float> lastMicrophone;

  bool isAttached(const AudioNode* node) const {
    return std::any_of(attached.begin(), attached.end(), [&](const auto& n) { return n.get() == node; });
  }
  bool usesInput() const {
    if (input->hasTap()) return true;
    return std::any_of(edges.begin(), edges.end(), [&](const auto& e) { return e.first == input.get(); });
  }
  bool reachesInput(AudioNode* node, std::set<AudioNode*>& seen) const {
    if (node == input.get()) return true;
    if (!seen.insert(node).second) return false;
    for (const auto& [from, to] : edges) {
      if (to == node && reachesInput(from, seen)) return true;
    }
    return false;
  }

  using Memo = std::map<AudioNode*, std::vector<float>>;
  const std::vector<float>& pull(AudioNode* node, Memo& memo, const std::vector<float>& microphone,
                                 std::set<AudioNode*>& inProgress) {
    if (auto it = memo.find(node); it != memo.end()) return it->second;
    std::vector<float> out(kCycleFrames, 0.0f);
    if (node == input.get()) {
      out = microphone;
    } else if (auto* player = dynamic_cast<AudioPlayerNode*>(node)) {
      out = player->pull(kCycleFrames, 48000.0);
    } else if (inProgress.insert(node).second) {
      for (const auto& [from, to] : edges) {
        if (to != node) continue;
        const std::vector<float>& source = pull(from, memo, microphone, inProgress);
        for (std::size_t i = 0; i < out.size(); ++i) out[i] += source[i];
      }
      node->process(out);
      inProgress.erase(node);
    }
    return memo[node] = std::move(out);
  }

  void schedule(std::uint64_t forGeneration) {
    const Date due = startTime + static_cast<double>(cycle + 1) * (kCycleFrames / 48000.0);
    const TimeInterval delay = std::max(0.0, due - currentClock().now());
    std::weak_ptr<State> weak = weak_from_this();
    queue->asyncAfter(delay, [weak, forGeneration] {
      if (auto state = weak.lock()) state->render(forGeneration);
    });
  }

  struct Delivery {
    std::shared_ptr<AudioNodeTapBlock> block;
    AudioPCMBuffer buffer;
    Date when;
  };

  void render(std::uint64_t forGeneration) {
    std::vector<Delivery> deliveries;
    {
      std::lock_guard lock(mutex);
      if (!running || forGeneration != generation) return;
      const Date cycleStart = startTime + static_cast<double>(cycle) * (kCycleFrames / 48000.0);
      if (lastMicrophone.size() != kCycleFrames) lastMicrophone.assign(kCycleFrames, 0.0f);

      // Speaker first; a path from the microphone into the speaker hears the previous cycle.
      Memo speakerMemo;
      std::set<AudioNode*> inProgress;
      std::vector<float> speaker = pull(mixer.get(), speakerMemo, lastMicrophone, inProgress);
      const float volume = AudioSession::sharedInstance().outputVolume();
      for (float& sample : speaker) sample *= volume;
      std::vector<float> microphone(kCycleFrames, 0.0f);
      backend->render(cycleStart, speaker, microphone);
      lastMicrophone = microphone;

      // Taps: nodes that do not hear the microphone keep what the speaker pass computed.
      Memo tapMemo;
      for (const auto& [node, samples] : speakerMemo) {
        std::set<AudioNode*> seen;
        if (!reachesInput(node, seen)) tapMemo[node] = samples;
      }
      for (const auto& node : attached) {
        if (!node->hasTap()) continue;
        const std::vector<float> out = pull(node.get(), tapMemo, microphone, inProgress);
        const AudioFormat nodeFormat = node->outputFormat(0);
        std::lock_guard nodeLock(node->nodeMutex_);
        if (!node->tap_) continue;
        AudioNode::Tap& tap = *node->tap_;
        if (tap.pending.empty()) tap.pendingStart = cycleStart;
        tap.pending.insert(tap.pending.end(), out.begin(), out.end());
        while (tap.pending.size() >= tap.bufferSize) {
          AudioFormat format = tap.format.value_or(nodeFormat);
          if (format.channelCount == 0) format.channelCount = 1;
          if (!(format.sampleRate > 0)) format.sampleRate = 48000.0;
          AudioPCMBuffer buffer(format, tap.bufferSize);
          buffer.setFrameLength(tap.bufferSize);
          for (std::uint32_t c = 0; c < format.channelCount; ++c) {
            std::copy_n(tap.pending.begin(), tap.bufferSize, buffer.channelData(c));
          }
          deliveries.push_back(Delivery{tap.block, std::move(buffer), tap.pendingStart});
          tap.pending.erase(tap.pending.begin(), tap.pending.begin() + tap.bufferSize);
          tap.pendingStart = tap.pendingStart + tap.bufferSize / 48000.0;
        }
      }
      ++cycle;
      schedule(forGeneration);
    }
    for (const Delivery& delivery : deliveries) (*delivery.block)(delivery.buffer, delivery.when);
  }
};

AudioEngine::AudioEngine()
    : state_(std::make_shared<State>()),
      input_(std::make_shared<AudioInputNode>()),
      mixer_(std::make_shared<AudioMixerNode>()) {
  state_->input = input_;
  state_->mixer = mixer_;
  state_->attached = {input_, mixer_};
}

AudioEngine::~AudioEngine() { stop(); }

void AudioEngine::attach(std::shared_ptr<AudioNode> node) {
  assert(node && "a node to attach");
  std::lock_guard lock(state_->mutex);
  if (!state_->isAttached(node.get())) state_->attached.push_back(std::move(node));
}

void AudioEngine::detach(const std::shared_ptr<AudioNode>& node) {
  std::lock_guard lock(state_->mutex);
  if (node == input_ || node == mixer_) return;
  auto& edges = state_->edges;
  edges.erase(std::remove_if(edges.begin(), edges.end(),
                             [&](const auto& e) { return e.first == node.get() || e.second == node.get(); }),
              edges.end());
  auto& attached = state_->attached;
  attached.erase(std::remove(attached.begin(), attached.end(), node), attached.end());
}

void AudioEngine::connect(const std::shared_ptr<AudioNode>& from, const std::shared_ptr<AudioNode>& to,
                          std::optional<AudioFormat> format) {
  std::lock_guard lock(state_->mutex);
  assert(state_->isAttached(from.get()) && state_->isAttached(to.get()) && "connect attached nodes");
  auto& edges = state_->edges;
  // A node's output goes to one destination.
  edges.erase(std::remove_if(edges.begin(), edges.end(), [&](const auto& e) { return e.first == from.get(); }),
              edges.end());
  edges.emplace_back(from.get(), to.get());
  if (format && from != input_) {
    std::lock_guard nodeLock(from->nodeMutex_);
    from->connectedFormat_ = format;
  }
  if (format && to != input_) {
    std::lock_guard nodeLock(to->nodeMutex_);
    if (!to->connectedFormat_) to->connectedFormat_ = format;
  }
}

void AudioEngine::disconnectNodeOutput(const std::shared_ptr<AudioNode>& node) {
  std::lock_guard lock(state_->mutex);
  auto& edges = state_->edges;
  edges.erase(std::remove_if(edges.begin(), edges.end(), [&](const auto& e) { return e.first == node.get(); }),
              edges.end());
}

Status AudioEngine::start() {
  std::lock_guard lock(state_->mutex);
  if (state_->running) return {};
  AudioSession& session = AudioSession::sharedInstance();
  auto backend = session.backend();
  const bool usesInput = state_->usesInput();
  if (usesInput && !session.allowsRecording()) {
    return Error{"the audio session's category does not allow recording", "AudioEngine.start"};
  }
  const Date now = currentClock().now();
  if (auto opened = backend->open(now, usesInput); !opened) return opened.error();
  state_->backend = std::move(backend);
  state_->queue = dispatch::DispatchQueue::makeSerial("audio engine", dispatch::QualityOfService::userInteractive);
  state_->startTime = now;
  state_->cycle = 0;
  state_->running = true;
  state_->schedule(++state_->generation);
  return {};
}

void AudioEngine::stop() {
  std::lock_guard lock(state_->mutex);
  if (!state_->running) return;
  state_->running = false;
  ++state_->generation;
  state_->backend->close();
}

void AudioEngine::reset() {
  std::lock_guard lock(state_->mutex);
  for (const auto& node : state_->attached) {
    std::lock_guard nodeLock(node->nodeMutex_);
    node->resetState();
    if (node->tap_) node->tap_->pending.clear();
  }
  state_->lastMicrophone.clear();
}

bool AudioEngine::isRunning() const {
  std::lock_guard lock(state_->mutex);
  return state_->running;
}

double AudioEngine::outputSampleRate() const { return 48000.0; }

std::shared_ptr<AudioBackend> AudioEngine::backend() const {
  std::lock_guard lock(state_->mutex);
  return state_->backend ? state_->backend : AudioSession::sharedInstance().backend();
}

}  // namespace platform::audio
