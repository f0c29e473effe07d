#include <algorithm>
#include <mutex>
#include <utility>
#include <vector>

#include "velmora/hit_receiver.h"
#include "velmora/worker_budget.h"

namespace velmora {
namespace {

TWordArray matrixSlots(const HitView& hit, int leftSpan) {
  TWordArray slots;
  SplitContext(hit.Left, slots.LeftWords, leftSpan);
  SplitContext(hit.Center, slots.CenterWords, -1);
  SplitContext(hit.Right, slots.RightWords, -1);
  slots.LeftText = hit.Left;
  slots.CenterText = hit.Center;
  slots.RightText = hit.Right;
  return slots;
}

// A block's hits with their text, and their slots when a matrix is kept.
class KeptBlock final : public HitBlock {
 public:
  KeptBlock(bool slots, int leftSpan) : m_slots(slots), m_leftSpan(leftSpan) {}

  void addLine(const LineHits& line) override {
    const std::size_t first = hits.size();
    hits.addLine(line.line, line.pieces, line.fileName);
    if (m_slots) {
      for (std::size_t h = first; h < hits.size(); ++h) {
        matrix.push_back(matrixSlots(hits[h], m_leftSpan));
      }
    }
  }
  void searched() override { hits.compact(); }

  HitList hits;
  TWordMatrix matrix;

 private:
  bool m_slots;
  int m_leftSpan;
};

}  // namespace

std::unique_ptr<HitBlock> HitListReceiver::newBlock() const {
  return std::make_unique<KeptBlock>(m_matrix != nullptr, m_leftSpan);
}

void HitListReceiver::receive(HitBlock& block, std::span<const HitPlace> places) {
  auto& kept = static_cast<KeptBlock&>(block);
  if (m_matrix != nullptr) {
    // No reserve per block: growing the matrix to the exact size at every
    // block would move all the elements before it each time.
    for (TWordArray& slots : kept.matrix) {
      m_matrix->push_back(std::move(slots));
    }
  }
  const std::size_t first = m_hits.size();
  m_hits.append(std::move(kept.hits));
  m_hits.setPlaces(first, places.first(std::min(places.size(), m_hits.size() - first)));
}

namespace {

// The text of formatted hits given on at once: large writes, little held.
constexpr std::size_t kFormattedRun = std::size_t{1} << 16;

// The buffers of formatted hits, handed back once their text is written: a
// large result's blocks reuse the pages of the blocks before, instead of
// faulting in fresh ones and copying each buffer as it grows.
class TextBuffers {
 public:
  std::string take() {
    const std::lock_guard<std::mutex> lock(m_mutex);
    if (m_kept.empty()) {
      return {};
    }
    std::string text = std::move(m_kept.back());
    m_kept.pop_back();
    return text;
  }
  void giveBack(std::string&& text) {
    text.clear();
    const std::lock_guard<std::mutex> lock(m_mutex);
    if (m_kept.size() < kKept) {
      m_kept.push_back(std::move(text));
    }
  }

 private:
  // About the blocks in flight at once.
  static constexpr std::size_t kKept = 32;
  std::mutex m_mutex;  // guards m_kept
  std::vector<std::string> m_kept;
};

TextBuffers& textBuffers() {
  static TextBuffers buffers;
  return buffers;
}

// With fewer workers than this (but more than one) the calling thread, which
// takes the blocks in order, formats the hits instead of the workers.
constexpr unsigned kWorkersThatFormat = 4;

// A block's hits as text (formatted where found), or with their text, to be
// formatted in their turn.
class FormattedBlock final : public HitBlock {
 public:
  FormattedBlock(const HitFormatter& format, bool formatsHere)
      : m_format(format), m_formatsHere(formatsHere) {
    if (formatsHere) {
      text = textBuffers().take();
    }
  }

  void addLine(const LineHits& line) override {
    if (!m_formatsHere) {
      hits.addLine(line.line, line.pieces, line.fileName);
      return;
    }
    // Formatted from the line itself: it is not copied to hold them.
    for (std::size_t k = 0; k < line.pieces.size(); ++k) {
      m_format(line.hit(k), text);
    }
    textHits += line.pieces.size();
  }
  void searched() override { hits.compact(); }

  HitList hits;  // the hits left for the calling thread to format
  std::string text;
  std::size_t textHits = 0;

 private:
  const HitFormatter& m_format;
  bool m_formatsHere;
};

}  // namespace

FormattedHitReceiver::FormattedHitReceiver(HitFormatter format, HitTextSink text)
    : m_format(std::move(format)),
      m_text(std::move(text)),
      m_formatsWhereFound(workerBudget() <= 1 || workerBudget() >= kWorkersThatFormat) {}

std::unique_ptr<HitBlock> FormattedHitReceiver::newBlock() const {
  return std::make_unique<FormattedBlock>(m_format, m_formatsWhereFound);
}

void FormattedHitReceiver::receive(HitBlock& block, std::span<const HitPlace> /*places*/) {
  auto& formatted = static_cast<FormattedBlock&>(block);
  if (!formatted.hits.empty()) {
    // Formatted here, in runs small enough to be written while still in the
    // cache.
    formatted.text = textBuffers().take();
    std::size_t run = 0;
    for (const HitView hit : formatted.hits) {
      m_format(hit, formatted.text);
      if (++run, formatted.text.size() >= kFormattedRun) {
        m_text(formatted.text, run);
        formatted.text.clear();
        run = 0;
      }
    }
    formatted.textHits = run;
    formatted.hits.clear();
  }
  if (formatted.textHits > 0) {
    m_text(formatted.text, formatted.textHits);
  }
  formatted.textHits = 0;
  textBuffers().giveBack(std::move(formatted.text));
}

namespace {

class PairedBlock final : public HitBlock {
 public:
  PairedBlock(std::unique_ptr<HitBlock> first, std::unique_ptr<HitBlock> second)
      : first(std::move(first)), second(std::move(second)) {}

  void addLine(const LineHits& line) override {
    first->addLine(line);
    second->addLine(line);
  }
  void searched() override {
    first->searched();
    second->searched();
  }

  std::unique_ptr<HitBlock> first;
  std::unique_ptr<HitBlock> second;
};

}  // namespace

bool ReceiverPair::wantsPlaces() const {
  return m_first.wantsPlaces() || m_second.wantsPlaces();
}

std::unique_ptr<HitBlock> ReceiverPair::newBlock() const {
  return std::make_unique<PairedBlock>(m_first.newBlock(), m_second.newBlock());
}

void ReceiverPair::receive(HitBlock& block, std::span<const HitPlace> places) {
  auto& paired = static_cast<PairedBlock&>(block);
  m_first.receive(*paired.first, m_first.wantsPlaces() ? places : std::span<const HitPlace>());
  m_second.receive(*paired.second, m_second.wantsPlaces() ? places : std::span<const HitPlace>());
}

}  // namespace velmora
