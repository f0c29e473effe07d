// The one way a search hands on its hits: block by block, to a HitReceiver.
// A block holds the hits of a run of lines. The search fills each block on
// the thread that searches its lines, side by side with other blocks, and
// then gives the blocks to the receiver on the calling thread in the order
// of the lines, so that what a receiver makes of the hits is what one thread
// searching the lines in turn would make of them. The engine's hit list, the
// hits format, a dispersion's places and a colligate run's slots are each a
// receiver.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "velmora/hit_list.h"
#include "velmora/tokens.h"

namespace velmora {

// The hits found in one line, as views into the line as it was searched;
// valid during the call they are given to only.
struct LineHits {
  std::string_view line;              // the prepared line; the pieces are offsets into it
  std::span<const HitPieces> pieces;  // one per hit, in the order found
  std::string_view fileName;

  HitView hit(std::size_t k) const { return viewOf(line, pieces[k], fileName); }
};

// What a receiver keeps of one block's hits, from the thread that searches
// the block to the block's turn on the calling thread. The base keeps
// nothing: a receiver that wants only places needs no more.
class HitBlock {
 public:
  virtual ~HitBlock() = default;
  // The hits of each line that has any, in the order of the lines, on the
  // thread that searches the block.
  virtual void addLine(const LineHits& /*hits*/) {}
  // The block is searched, to its end or to a limit; still on that thread,
  // so that the receiver's own work on the hits is done side by side too.
  virtual void searched() {}
};

class HitReceiver {
 public:
  virtual ~HitReceiver() = default;
  // Default: no. Yes: receive hears each hit's place.
  virtual bool wantsPlaces() const { return false; }
  // An empty block, on the thread that will search it; called side by side
  // on several threads, so it changes nothing of the receiver.
  virtual std::unique_ptr<HitBlock> newBlock() const = 0;
  // Each block in its turn, on the calling thread, after its searched():
  // places holds one place per hit when wantsPlaces(), else nothing.
  virtual void receive(HitBlock& block, std::span<const HitPlace> places) = 0;
};

// Keeps every hit in a list, in the order found, with its place, and each
// hit's slots in a matrix when one is given (leftSpan tells the slots of the
// left context).
class HitListReceiver final : public HitReceiver {
 public:
  explicit HitListReceiver(HitList& hits, TWordMatrix* matrix = nullptr, int leftSpan = 0)
      : m_hits(hits), m_matrix(matrix), m_leftSpan(leftSpan) {}

  bool wantsPlaces() const override { return true; }
  std::unique_ptr<HitBlock> newBlock() const override;
  void receive(HitBlock& block, std::span<const HitPlace> places) override;

 private:
  HitList& m_hits;
  TWordMatrix* m_matrix;
  int m_leftSpan;
};

// Appends the text of one hit to out. It runs on the threads that search,
// side by side, so it reads only the hit it is given.
using HitFormatter = std::function<void(const HitView& hit, std::string& out)>;
// Takes the text of a run of hits (hits of them, in the order found), on the
// calling thread; the view is valid during the call only.
using HitTextSink = std::function<void(std::string_view text, std::size_t hits)>;

// Formats every hit and gives the texts to a sink in the order found, in
// runs, holding no hit and copying no line to hold one: the hits are
// formatted on the threads that find them (with two or three workers, on
// the calling thread, which is then one more core at work beside them).
class FormattedHitReceiver final : public HitReceiver {
 public:
  FormattedHitReceiver(HitFormatter format, HitTextSink text);

  std::unique_ptr<HitBlock> newBlock() const override;
  void receive(HitBlock& block, std::span<const HitPlace> places) override;

 private:
  HitFormatter m_format;
  HitTextSink m_text;
  bool m_formatsWhereFound;  // decided once per run, from the worker budget
};

// Two receivers hearing every block: first, then second.
class ReceiverPair final : public HitReceiver {
 public:
  ReceiverPair(HitReceiver& first, HitReceiver& second) : m_first(first), m_second(second) {}

  bool wantsPlaces() const override;
  std::unique_ptr<HitBlock> newBlock() const override;
  void receive(HitBlock& block, std::span<const HitPlace> places) override;

 private:
  HitReceiver& m_first;
  HitReceiver& m_second;
};

}  // namespace velmora
