// A receiver that writes down every hit it receives, as a record, and every
// place, in the order received: a test compares them with what the engine's
// list or the reference holds.
#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <vector>

#include "velmora/hit_receiver.h"

namespace velmora::testing {

class RecordingReceiver final : public HitReceiver {
 public:
  explicit RecordingReceiver(bool places = false) : m_places(places) {}

  TArrResultStr hits;
  std::vector<HitPlace> places;
  std::size_t blocks = 0;  // the blocks received

  bool wantsPlaces() const override { return m_places; }
  std::unique_ptr<HitBlock> newBlock() const override { return std::make_unique<Block>(); }
  void receive(HitBlock& block, std::span<const HitPlace> received) override {
    const TArrResultStr& records = static_cast<Block&>(block).records;
    hits.insert(hits.end(), records.begin(), records.end());
    places.insert(places.end(), received.begin(), received.end());
    ++blocks;
  }

 private:
  struct Block final : HitBlock {
    TArrResultStr records;
    void addLine(const LineHits& line) override {
      for (std::size_t k = 0; k < line.pieces.size(); ++k) {
        records.push_back(line.hit(k).record());
      }
    }
  };

  bool m_places;
};

}  // namespace velmora::testing
