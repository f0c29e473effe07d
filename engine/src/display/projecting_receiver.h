// Hits made into display records, and keyed for their sort, on the thread
// that searched them, so that a concordance shown once never holds its hits
// and the calling thread does no work per hit.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "display/sort_keys.h"
#include "display/spilled_concordance.h"
#include "velmora/code_page.h"
#include "velmora/display_records.h"
#include "velmora/hit_receiver.h"
#include "velmora/projection.h"
#include "velmora/rendering.h"

namespace velmora::detail {

// The records and widths ProjectHits gives for the hits received, HitIndex
// counting the hits in the order received, and each record's key under the
// sort's rule.
class ProjectingReceiver final : public HitReceiver {
 public:
  // The modes and sepClass must outlive the receiver.
  ProjectingReceiver(std::string_view leftMode, std::string_view centerMode,
                     std::string_view rightMode, std::string_view sepClass, SortKeyRule rule);

  std::unique_ptr<HitBlock> newBlock() const override;
  void receive(HitBlock& block, std::span<const HitPlace> places) override;

  // From now on, records that would not fit in budget, sorted and rendered,
  // go to spill files instead (SpilledConcordance).
  void spillPast(std::uint64_t budget);

  std::size_t hitCount() const {
    return m_spilled ? m_spilled->size() : m_heldCount + m_copied.size();
  }
  // True when the records went to spill files: render() shows them,
  // takeSorted() gives none.
  bool spilled() const { return m_spilled.has_value(); }
  // The records of every hit received, sorted as the rule's record sort
  // sorts them, and their widths; the receiver is empty afterwards.
  void takeSorted(DisplayRecords& records, TColumnWidths& widths);
  // The spilled records' document, as SpilledConcordance::render writes it.
  void render(bool rightFlush, const RenderSettings& settings, Progress& progress,
              TLineLayout& layout);
  // The spilled records of the hits taken, as SpilledConcordance::sampled
  // gives them, and the widths of every record.
  DisplayRecords takeSpilledSample(const std::vector<bool>& taken, TColumnWidths& widths);

  // The sort keys of a run of records, side by side: (offset, size) in text.
  struct Keys {
    std::string text;
    std::vector<std::pair<uint32_t, uint32_t>> spans;
  };

 private:
  // The records of small blocks not yet in m_blocks, and their keys, copied
  // side by side.
  void appendCopied();
  // The records held go to m_spilled, and every record after them.
  void startSpilling();
  // records, with their keys, to m_spilled; records ends empty.
  void spill(DisplayRecords& records, const Keys& keys);

  std::string_view m_modes[3];
  std::string_view m_sepClass;
  CodePage m_cp;
  SortKeyRule m_rule;
  std::vector<DisplayRecords> m_blocks;  // in the order received
  std::vector<Keys> m_blockKeys;         // the keys of m_blocks, when the rule sorts
  std::size_t m_heldCount = 0;           // the records of m_blocks
  DisplayRecords::Appender m_copied;
  Keys m_copiedKeys;
  TColumnWidths m_widths;
  std::uint64_t m_textBytes = 0;  // of the records held
  std::optional<std::uint64_t> m_budget;
  std::optional<SpilledConcordance> m_spilled;
  std::atomic<bool> m_spilling{false};  // m_spilled is made: blocks pack their records
};

}  // namespace velmora::detail
