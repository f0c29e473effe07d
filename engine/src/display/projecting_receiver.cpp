#include "display/projecting_receiver.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <string>
#include <utility>

#include "display/presorted.h"
#include "display/token_projector.h"
#include "threads/parallel.h"

namespace velmora::detail {
namespace {

// width := the wider of width and text's display width; a text is never
// wider than its bytes, so one of no more bytes than width is not measured.
void widenTo(int& width, CodePage cp, std::string_view text) {
  if (text.size() > static_cast<std::size_t>(width)) {
    width = std::max(width, displayWidth(cp, text));
  }
}

// A block's hits projected, and keyed, on the thread that searches it.
class ProjectedBlock final : public HitBlock {
 public:
  ProjectedBlock(const std::string_view (&modes)[3], std::string_view sepClass, CodePage cp,
                 SortKeyRule rule, const std::atomic<bool>& spilling)
      : m_modes(modes), m_cp(cp), m_rule(rule), m_projector(sepClass), m_spilling(spilling) {}

  void addLine(const LineHits& line) override {
    if (!m_modeChosen) {
      // Once the receiver spills, a block's records are packed for the
      // spill file here rather than by the receiver.
      m_packs = m_spilling.load(std::memory_order_relaxed);
      m_modeChosen = true;
    }
    for (std::size_t k = 0; k < line.pieces.size(); ++k) {
      const HitView hit = line.hit(k);
      m_projector.project(hit.Left, m_modes[0], m_left);
      m_projector.project(hit.Center, m_modes[1], m_center);
      m_projector.project(hit.Right, m_modes[2], m_right);
      if (m_packs) {
        packed.add(
            {.Left = m_left, .Center = m_center, .Right = m_right, .FileName = hit.FileName});
      } else {
        m_appender.add(m_left, m_center, m_right, hit.FileName,
                       static_cast<int32_t>(m_appender.size()));
      }
      textBytes += m_left.size() + m_center.size() + m_right.size();
      widenTo(widths.LeftWidth, m_cp, m_left);
      widenTo(widths.CenterWidth, m_cp, m_center);
      widenTo(widths.RightWidth, m_cp, m_right);
      if (m_rule.sorts) {
        const RecordView projected{
            .Left = m_left, .Center = m_center, .Right = m_right, .FileName = hit.FileName};
        const auto at = static_cast<uint32_t>(keys.text.size());
        const std::size_t size =
            appendSortKey(m_rule, keyFieldOf(m_rule.field, projected), keys.text);
        keys.spans.emplace_back(at, static_cast<uint32_t>(size));
      }
    }
  }
  void searched() override {
    records = m_appender.take();
    m_modeChosen = false;
  }

  DisplayRecords records;
  PackedRecords packed;  // instead of records, once the receiver spills
  ProjectingReceiver::Keys keys;
  TColumnWidths widths;
  std::uint64_t textBytes = 0;

 private:
  const std::string_view (&m_modes)[3];
  CodePage m_cp;
  SortKeyRule m_rule;
  TokenProjector m_projector;
  const std::atomic<bool>& m_spilling;
  bool m_modeChosen = false;
  bool m_packs = false;
  DisplayRecords::Appender m_appender;
  std::string m_left;
  std::string m_center;
  std::string m_right;
};

}  // namespace

ProjectingReceiver::ProjectingReceiver(std::string_view leftMode, std::string_view centerMode,
                                       std::string_view rightMode, std::string_view sepClass,
                                       SortKeyRule rule)
    : m_modes{leftMode, centerMode, rightMode},
      m_sepClass(sepClass),
      m_cp(activeCodePage()),
      m_rule(rule) {}

std::unique_ptr<HitBlock> ProjectingReceiver::newBlock() const {
  return std::make_unique<ProjectedBlock>(m_modes, m_sepClass, m_cp, m_rule, m_spilling);
}

// A block of fewer records than this (a small file's) is copied into the
// receiver's own arena instead of being kept with an arena of its own: a
// folder of 100k small files would otherwise hold 100k mostly empty first
// chunks (hundreds of megabytes for a few thousand bytes of text each).
constexpr std::size_t kCopiedBlockRecords = 512;

void ProjectingReceiver::receive(HitBlock& block, std::span<const HitPlace> /*places*/) {
  auto& projected = static_cast<ProjectedBlock&>(block);
  m_widths.LeftWidth = std::max(m_widths.LeftWidth, projected.widths.LeftWidth);
  m_widths.CenterWidth = std::max(m_widths.CenterWidth, projected.widths.CenterWidth);
  m_widths.RightWidth = std::max(m_widths.RightWidth, projected.widths.RightWidth);
  DisplayRecords& records = projected.records;
  if (m_spilled) {
    spill(records, projected.keys);
    if (!projected.packed.empty()) {
      m_spilled->addPacked(projected.packed, projected.keys.text, projected.keys.spans);
    }
    return;
  }
  m_textBytes += projected.textBytes;
  if (m_budget && sortedRecordsBytes(hitCount() + records.size(), m_textBytes) > *m_budget) {
    startSpilling();
    receive(block, {});
    return;
  }
  if (records.size() < kCopiedBlockRecords) {
    const auto offset = static_cast<int32_t>(m_copied.size());
    for (const RecordView record : records) {
      m_copied.add(record.Left, record.Center, record.Right, record.FileName,
                   record.HitIndex + offset);
    }
    records.clear();
    const auto textOffset = static_cast<uint32_t>(m_copiedKeys.text.size());
    m_copiedKeys.text += projected.keys.text;
    for (const auto& [at, size] : projected.keys.spans) {
      m_copiedKeys.spans.emplace_back(at + textOffset, size);
    }
    return;
  }
  // Kept whole: the records are joined once, on every core, when taken.
  appendCopied();
  m_heldCount += records.size();
  m_blocks.push_back(std::move(records));
  m_blockKeys.push_back(std::move(projected.keys));
}

void ProjectingReceiver::appendCopied() {
  if (m_copied.size() != 0) {
    m_heldCount += m_copied.size();
    m_blocks.push_back(m_copied.take());
    m_blockKeys.push_back(std::exchange(m_copiedKeys, {}));
  }
}

void ProjectingReceiver::spillPast(std::uint64_t budget) {
  m_budget = budget;
}

void ProjectingReceiver::startSpilling() {
  appendCopied();
  m_spilled.emplace(m_rule, *m_budget);
  m_spilling.store(true, std::memory_order_relaxed);
  for (std::size_t b = 0; b < m_blocks.size(); ++b) {
    spill(m_blocks[b], m_blockKeys[b]);
  }
  m_blocks.clear();
  m_blockKeys.clear();
  m_heldCount = 0;
  m_textBytes = 0;
}

void ProjectingReceiver::spill(DisplayRecords& records, const Keys& keys) {
  for (std::size_t k = 0; k < records.size(); ++k) {
    const std::string_view key =
        m_rule.sorts ? std::string_view(keys.text).substr(keys.spans[k].first, keys.spans[k].second)
                     : std::string_view();
    m_spilled->add(records[k], key);
  }
  records.clear();
}

void ProjectingReceiver::render(bool rightFlush, const RenderSettings& settings, Progress& progress,
                                TLineLayout& layout) {
  m_spilled->render(m_widths, rightFlush, settings, progress, layout);
}

DisplayRecords ProjectingReceiver::takeSpilledSample(const std::vector<bool>& taken,
                                                     TColumnWidths& widths) {
  widths = std::exchange(m_widths, {});
  return m_spilled->sampled(taken);
}

void ProjectingReceiver::takeSorted(DisplayRecords& records, TColumnWidths& widths) {
  appendCopied();
  widths = std::exchange(m_widths, {});
  m_heldCount = 0;
  if (!m_rule.sorts) {
    records = DisplayRecords::joined(std::move(m_blocks));
    m_blockKeys.clear();
    return;
  }
  std::vector<std::size_t> starts(m_blocks.size() + 1, 0);
  for (std::size_t b = 0; b < m_blocks.size(); ++b) {
    starts[b + 1] = starts[b] + m_blocks[b].size();
  }
  // Every block's keys in one array, record k's at k, on every core; the
  // records are then gathered once, in sorted order.
  std::vector<KeyedIndex> keys(starts.back());
  parallelFor(keys.size(), [&](std::size_t begin, std::size_t end) {
    auto b = static_cast<std::size_t>(std::upper_bound(starts.begin(), starts.end(), begin) -
                                      starts.begin() - 1);
    for (std::size_t k = begin; k < end; ++b) {
      const std::size_t stop = std::min(end, starts[b + 1]);
      const Keys& block = m_blockKeys[b];
      for (; k < stop; ++k) {
        const auto& [at, size] = block.spans[k - starts[b]];
        keys[k] = keyedIndex(block.text.data() + at, size, k);
      }
    }
  });
  records = joinedInKeyOrder(std::move(m_blocks), keys);
  m_blocks.clear();
  m_blockKeys.clear();
}

}  // namespace velmora::detail
