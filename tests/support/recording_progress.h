// A progress that writes down what a run tells it, as text, so that a test
// reads like the sequence it expects: "range 2", "step 1 Outputting ...".
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "velmora/commands/freq_list.h"

namespace velmora::testing {

class RecordingProgress : public ListProgress {
 public:
  std::vector<std::string> events;  // every call but yield, in order
  int yieldCount = 0;
  std::function<void()> onYield;  // runs at each yield when set
  bool recordSteps = true;        // off: steps are counted in stepCount only
  int stepCount = 0;

  void yield() override {
    ++yieldCount;
    if (onYield) {
      onYield();
    }
  }
  bool yields() const override { return true; }
  bool followsLines() const override { return true; }
  void range(int maximum) override { events.push_back("range " + std::to_string(maximum)); }
  void step(int value, std::string_view text) override {
    ++stepCount;
    if (recordSteps) {
      events.push_back("step " + std::to_string(value) + " " + std::string(text));
    }
  }
  void fileStarted(int fileNo, int fileCount) override {
    events.push_back("file " + std::to_string(fileNo) + "/" + std::to_string(fileCount));
  }
  void fileSelected(int row) override { events.push_back("selected " + std::to_string(row)); }
  void activity(bool running) override { events.push_back(running ? "busy" : "idle"); }
  void listWritten(const std::string& path) override {
    events.push_back("written " + path.substr(path.find_last_of('/') + 1));
  }
};

}  // namespace velmora::testing
