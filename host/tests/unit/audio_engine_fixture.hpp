#pragma once
// The audio engine over the fake output and the fake platform, with every event it sends recorded.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "fake_audio_output.hpp"
#include "fake_platform.hpp"
#include "lib/audio_engine.hpp"

namespace tv {

class AudioEngineTest : public ::testing::Test {
 protected:
  using json = nlohmann::json;
  AudioEngineTest() {
    output.durations = {{"/audio/a.mp3", 100}, {"/audio/b.mp3", 90}, {"/audio/c.mp3", 80}, {"/audio/short.mp3", 2}};
    policy.media_host = "media.tunevara.app";
    policy.vendor_domain = "tunevara.app";
    policy.embedded = [](const std::string& path) -> std::optional<AudioSource> {
      static const unsigned char bytes[] = {0};
      if (path == "/audio/missing.mp3") return std::nullopt;
      AudioSource s;
      s.data = bytes;
      s.size = 1;
      return s;
    };
    engine = std::make_unique<AudioEngine>(platform, output, policy,
                                           [this](const std::string& e, const json& p) { events.emplace_back(e, p); });
  }
  // Events other than the periodic position and level reports.
  std::vector<std::pair<std::string, json>> changes() const {
    std::vector<std::pair<std::string, json>> out;
    for (const auto& e : events) {
      if (e.first != "audio:position" && e.first != "audio:level") out.push_back(e);
    }
    return out;
  }
  const json* last(const std::string& name) const {
    for (auto it = events.rbegin(); it != events.rend(); ++it) {
      if (it->first == name) return &it->second;
    }
    return nullptr;
  }
  // Loads a on deck 0, plays it and arms b.
  void play_a_and_arm_b() {
    engine->load(0, "/audio/a.mp3", 0, true);
    engine->arm("/audio/b.mp3");
  }

  tv::testing::TempDir dir;
  tv::testing::FakePlatform platform{dir.path()};
  tv::testing::FakeAudioOutput output;
  AudioSourcePolicy policy;
  std::vector<std::pair<std::string, json>> events;
  std::unique_ptr<AudioEngine> engine;
};

}  // namespace tv
