// Hits made into display records on the thread that searched them, so that
// a concordance shown once never holds its hits.
#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <string_view>

#include "velmora/code_page.h"
#include "velmora/display_records.h"
#include "velmora/hit_receiver.h"
#include "velmora/projection.h"

namespace velmora::detail {

// The records and widths ProjectHits gives for the hits received, HitIndex
// counting the hits in the order received.
class ProjectingReceiver final : public HitReceiver {
 public:
  // The modes and sepClass must outlive the receiver.
  ProjectingReceiver(std::string_view leftMode, std::string_view centerMode,
                     std::string_view rightMode, std::string_view sepClass);

  std::unique_ptr<HitBlock> newBlock() const override;
  void receive(HitBlock& block, std::span<const HitPlace> places) override;

  std::size_t hitCount() const { return m_records.size() + m_copied.size(); }
  // The records of every hit received, and their widths; the receiver is
  // empty afterwards.
  void take(DisplayRecords& records, TColumnWidths& widths);

 private:
  std::string_view m_modes[3];
  std::string_view m_sepClass;
  CodePage m_cp;
  // The records of small blocks not yet in m_records, copied side by side.
  void appendCopied();

  DisplayRecords m_records;
  DisplayRecords::Appender m_copied;
  TColumnWidths m_widths;
};

}  // namespace velmora::detail
