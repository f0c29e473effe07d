#include "display/projecting_receiver.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>

#include "display/token_projector.h"

namespace velmora::detail {
namespace {

// width := the wider of width and text's display width; a text is never
// wider than its bytes, so one of no more bytes than width is not measured.
void widenTo(int& width, CodePage cp, std::string_view text) {
  if (text.size() > static_cast<std::size_t>(width)) {
    width = std::max(width, displayWidth(cp, text));
  }
}

// A block's hits projected on the thread that searches it.
class ProjectedBlock final : public HitBlock {
 public:
  ProjectedBlock(const std::string_view (&modes)[3], std::string_view sepClass, CodePage cp)
      : m_modes(modes), m_cp(cp), m_projector(sepClass) {}

  void addLine(const LineHits& line) override {
    for (std::size_t k = 0; k < line.pieces.size(); ++k) {
      const HitView hit = line.hit(k);
      m_projector.project(hit.Left, m_modes[0], m_left);
      m_projector.project(hit.Center, m_modes[1], m_center);
      m_projector.project(hit.Right, m_modes[2], m_right);
      m_appender.add(m_left, m_center, m_right, hit.FileName,
                     static_cast<int32_t>(m_appender.size()));
      textBytes += m_left.size() + m_center.size() + m_right.size();
      widenTo(widths.LeftWidth, m_cp, m_left);
      widenTo(widths.CenterWidth, m_cp, m_center);
      widenTo(widths.RightWidth, m_cp, m_right);
    }
  }
  void searched() override { records = m_appender.take(); }

  DisplayRecords records;
  TColumnWidths widths;
  std::uint64_t textBytes = 0;

 private:
  const std::string_view (&m_modes)[3];
  CodePage m_cp;
  TokenProjector m_projector;
  DisplayRecords::Appender m_appender;
  std::string m_left;
  std::string m_center;
  std::string m_right;
};

}  // namespace

ProjectingReceiver::ProjectingReceiver(std::string_view leftMode, std::string_view centerMode,
                                       std::string_view rightMode, std::string_view sepClass)
    : m_modes{leftMode, centerMode, rightMode}, m_sepClass(sepClass), m_cp(activeCodePage()) {}

std::unique_ptr<HitBlock> ProjectingReceiver::newBlock() const {
  return std::make_unique<ProjectedBlock>(m_modes, m_sepClass, m_cp);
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
    for (const RecordView record : records) {
      m_spilled->add(record);
    }
    records.clear();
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
    return;
  }
  // Kept whole: the records are joined once, on every core, when taken.
  appendCopied();
  m_heldCount += records.size();
  m_blocks.push_back(std::move(records));
}

void ProjectingReceiver::appendCopied() {
  if (m_copied.size() != 0) {
    m_heldCount += m_copied.size();
    m_blocks.push_back(m_copied.take());
  }
}

void ProjectingReceiver::spillPast(std::uint64_t budget, SortKeyRule rule) {
  m_budget = budget;
  m_rule = rule;
}

void ProjectingReceiver::startSpilling() {
  appendCopied();
  m_spilled.emplace(m_rule, *m_budget);
  for (DisplayRecords& held : m_blocks) {
    for (const RecordView record : held) {
      m_spilled->add(record);
    }
    held.clear();
  }
  m_blocks.clear();
  m_heldCount = 0;
  m_textBytes = 0;
}

void ProjectingReceiver::render(bool rightFlush, const RenderSettings& settings, Progress& progress,
                                TLineLayout& layout) {
  m_spilled->render(m_widths, rightFlush, settings, progress, layout);
}

void ProjectingReceiver::take(DisplayRecords& records, TColumnWidths& widths) {
  appendCopied();
  records = DisplayRecords::joined(std::move(m_blocks));
  m_heldCount = 0;
  widths = std::exchange(m_widths, {});
}

}  // namespace velmora::detail
