#include "velmora/hit_list.h"

#include <algorithm>
#include <cstring>

#include "memory/text_chunks.h"

namespace velmora {

struct HitList::Text : TextChunks {};

TResultStr HitView::record() const {
  TResultStr hit;
  hit.Left = Left;
  hit.Center = Center;
  hit.Right = Right;
  hit.FileName = FileName;
  return hit;
}

HitView viewOf(std::string_view line, const HitPieces& pieces, std::string_view fileName) {
  return {.Left = line.substr(pieces.leftBegin, pieces.leftSize),
          .Center = line.substr(pieces.centerBegin, pieces.centerSize),
          .Right = line.substr(pieces.rightBegin, pieces.rightSize),
          .FileName = fileName};
}

HitList::HitList() = default;
HitList::HitList(const HitList&) = default;
HitList::HitList(HitList&&) noexcept = default;
HitList& HitList::operator=(const HitList&) = default;
HitList& HitList::operator=(HitList&&) noexcept = default;
HitList::~HitList() = default;

HitList::HitList(const TArrResultStr& records) {
  for (const TResultStr& hit : records) {
    push_back(hit);
  }
}

void HitList::Refs::push_back(const Ref& ref, const std::string* file) {
  if (files.empty() || files.back().file != file) {
    files.push_back({hits.size(), file});
  }
  hits.push_back(ref);
}

const std::string& HitList::Refs::fileOf(std::size_t i) const {
  if (files.size() == 1) {
    return *files.front().file;
  }
  const auto after =
      std::upper_bound(files.begin(), files.end(), i,
                       [](std::size_t hit, const FileRun& run) { return hit < run.firstHit; });
  return *std::prev(after)->file;
}

HitView HitList::operator[](std::size_t i) const {
  const Ref& ref = m_refs->hits[i];
  const char* center = ref.text + ref.leftSize + ref.centerGap;
  const char* right = center + ref.centerSize + ref.rightGap;
  return {.Left = {ref.text, ref.leftSize},
          .Center = {center, ref.centerSize},
          .Right = {right, ref.rightSize},
          .FileName = m_refs->fileOf(i)};
}

void HitList::clear() {
  m_refs.reset();
  m_own.reset();
  m_shared.clear();
}

void HitList::releaseBefore(std::size_t i) {
  i = std::min(i, size());
  // Hits a copy shares stay for it, and so does their text.
  if (i == 0 || m_refs.use_count() > 1) {
    return;
  }
  BlockedVector<Ref>& refs = m_refs->hits;
  if (m_own && m_own.use_count() == 1 && m_shared.empty()) {
    // The hits refer to the chunks in the order they were written: the
    // chunks before the one hit i refers to hold only earlier hits' text.
    TextChunks& own = *m_own;
    const char* next = i < refs.size() ? refs[i].text : nullptr;
    for (std::size_t k = 0; k + 1 < own.chunks.size() || (next == nullptr && k < own.chunks.size());
         ++k) {
      const char* begin = own.chunks[k].get();
      if (begin == nullptr) {
        continue;
      }
      if (next != nullptr && next >= begin && next <= begin + own.used[k]) {
        break;
      }
      own.chunks[k].reset();
    }
  }
  refs.releaseBefore(i);
}

void HitList::swap(HitList& other) noexcept {
  m_refs.swap(other.m_refs);
  m_own.swap(other.m_own);
  m_shared.swap(other.m_shared);
}

HitList::Refs& HitList::ownRefs() {
  if (!m_refs) {
    m_refs = std::make_shared<Refs>();
  } else if (m_refs.use_count() > 1) {
    m_refs = std::make_shared<Refs>(*m_refs);
  }
  return *m_refs;
}

HitList::Text& HitList::ownText() {
  if (!m_own) {
    m_own = std::make_shared<Text>();
  }
  return *m_own;
}

const std::string* HitList::fileNamed(std::string_view fileName) {
  return ownText().intern(fileName);
}

namespace {

// Where a hit's pieces stand in its line as a ref places them: start is
// the left's begin and the gaps are those before the centre and the right.
struct PlacedPieces {
  std::size_t start = 0;
  std::size_t centerGap = 0;
  std::size_t rightGap = 0;
};

// False when the pieces do not stand in order or stand too far apart for
// a ref's gaps; an empty piece stands where the piece before it ends.
bool placePieces(const HitPieces& p, PlacedPieces& placed) {
  constexpr std::size_t kWidestGap = UINT16_MAX;
  std::size_t start = p.leftBegin;
  if (p.leftSize == 0) {
    start = p.centerSize > 0 ? p.centerBegin : p.rightBegin;
  }
  const std::size_t leftEnd = start + p.leftSize;
  const std::size_t center = p.centerSize > 0 ? p.centerBegin : leftEnd;
  const std::size_t centerEnd = center + p.centerSize;
  const std::size_t right = p.rightSize > 0 ? p.rightBegin : centerEnd;
  if (center < leftEnd || right < centerEnd || center - leftEnd > kWidestGap ||
      right - centerEnd > kWidestGap) {
    return false;
  }
  placed = {start, center - leftEnd, right - centerEnd};
  return true;
}

}  // namespace

void HitList::addLine(std::string_view line, std::span<const HitPieces> pieces,
                      std::string_view fileName) {
  if (pieces.empty()) {
    return;
  }
  // Empty pieces stand nowhere: only the others decide the covered part.
  std::size_t first = line.size();
  std::size_t last = 0;
  const auto cover = [&](uint32_t begin, uint32_t size) {
    if (size > 0) {
      first = std::min<std::size_t>(first, begin);
      last = std::max<std::size_t>(last, std::size_t{begin} + size);
    }
  };
  bool inOrder = true;
  for (const HitPieces& p : pieces) {
    PlacedPieces placed;
    inOrder = inOrder && placePieces(p, placed);
    cover(p.leftBegin, p.leftSize);
    cover(p.centerBegin, p.centerSize);
    cover(p.rightBegin, p.rightSize);
  }
  if (!inOrder) {
    // Each hit gets its own texts side by side, so that the hits still
    // refer to the text in the order it was written.
    for (const HitPieces& p : pieces) {
      push_back(viewOf(line, p, fileName));
    }
    return;
  }
  first = std::min(first, last);
  const std::string* file = fileNamed(fileName);
  const char* text = ownText().copy(line.substr(first, last - first));
  Refs& refs = ownRefs();
  for (const HitPieces& p : pieces) {
    PlacedPieces placed;
    placePieces(p, placed);
    // An empty hit may stand outside the covered part: it reads no byte.
    const std::size_t start = std::clamp(placed.start, first, last) - first;
    refs.push_back({.text = text + start,
                    .leftSize = p.leftSize,
                    .centerSize = p.centerSize,
                    .rightSize = p.rightSize,
                    .centerGap = static_cast<uint16_t>(placed.centerGap),
                    .rightGap = static_cast<uint16_t>(placed.rightGap)},
                   file);
  }
}

void HitList::push_back(const HitView& hit) {
  const std::string* file = fileNamed(hit.FileName);
  // The three texts side by side in one chunk.
  const auto leftSize = static_cast<uint32_t>(hit.Left.size());
  const auto centerSize = static_cast<uint32_t>(hit.Center.size());
  const auto rightSize = static_cast<uint32_t>(hit.Right.size());
  char* text = ownText().take(std::size_t{leftSize} + centerSize + rightSize);
  std::copy(hit.Left.begin(), hit.Left.end(), text);
  std::copy(hit.Center.begin(), hit.Center.end(), text + leftSize);
  std::copy(hit.Right.begin(), hit.Right.end(), text + leftSize + centerSize);
  ownRefs().push_back(
      {.text = text, .leftSize = leftSize, .centerSize = centerSize, .rightSize = rightSize}, file);
}

void HitList::push_back(const TResultStr& hit) {
  push_back(HitView{
      .Left = hit.Left, .Center = hit.Center, .Right = hit.Right, .FileName = hit.FileName});
}

void HitList::compact() {
  // Only a text no other list refers to is moved, and only when every hit
  // refers to it.
  if (!m_own || m_own.use_count() > 1 || !m_shared.empty() ||
      (m_own->chunks.size() < 2 && m_own->room == 0)) {
    return;
  }
  Text& own = *m_own;
  PageChunk whole(std::max<std::size_t>(own.bytes(), 1));
  std::vector<std::size_t> startOf(own.chunks.size());
  std::size_t at = 0;
  for (std::size_t k = 0; k < own.chunks.size(); ++k) {
    startOf[k] = at;
    std::memcpy(whole.get() + at, own.chunks[k].get(), own.used[k]);
    at += own.used[k];
  }
  // The hits refer to the chunks in the order they were written.
  BlockedVector<Ref>& refs = ownRefs().hits;
  std::size_t k = 0;
  for (std::size_t i = 0; i < refs.size(); ++i) {
    Ref& ref = refs[i];
    while (ref.text < own.chunks[k].get() || ref.text > own.chunks[k].get() + own.used[k]) {
      ++k;
    }
    ref.text = whole.get() + startOf[k] + static_cast<std::size_t>(ref.text - own.chunks[k].get());
  }
  own.chunks.clear();
  own.used.clear();
  own.chunks.push_back(std::move(whole));
  own.used.push_back(at);
  own.room = 0;
}

void HitList::holdTextsOf(const HitList& from) {
  const auto hold = [&](const std::shared_ptr<Text>& text) {
    if (text && text != m_own &&
        std::find(m_shared.begin(), m_shared.end(), text) == m_shared.end()) {
      m_shared.push_back(text);
    }
  };
  hold(from.m_own);
  for (const auto& text : from.m_shared) {
    hold(text);
  }
}

void HitList::appendFrom(const HitList& from, std::size_t i) {
  // Drill-downs take many hits from one list: its texts are held once.
  if (m_shared.empty() || m_shared.front() != from.m_own) {
    holdTextsOf(from);
  }
  // from may be this list, whose refs ownRefs may copy.
  const Ref ref = from.m_refs->hits[i];
  const std::string* file = &from.m_refs->fileOf(i);
  ownRefs().push_back(ref, file);
}

void HitList::append(HitList&& other) {
  if (other.empty()) {
    return;
  }
  if (empty() && !m_own && m_shared.empty()) {
    *this = std::move(other);
    return;
  }
  // Text no other list refers to is taken over; the rest is held.
  if (other.m_own && other.m_own.use_count() == 1) {
    ownText().adopt(*other.m_own);
    other.m_own.reset();
  }
  holdTextsOf(other);
  Refs& refs = ownRefs();
  for (const FileRun& run : other.m_refs->files) {
    if (refs.files.empty() || refs.files.back().file != run.file) {
      refs.files.push_back({refs.hits.size() + run.firstHit, run.file});
    }
  }
  refs.hits.append(other.m_refs->hits);
  other.clear();
}

std::optional<HitPlace> HitList::placeOf(std::size_t i) const {
  const Ref& ref = m_refs->hits[i];
  if (ref.line == kNoLine) {
    return std::nullopt;
  }
  return HitPlace{.line = ref.line, .nodeToken = ref.nodeToken};
}

void HitList::setPlaces(std::size_t first, std::span<const HitPlace> places) {
  if (places.empty()) {
    return;
  }
  Refs& refs = ownRefs();
  for (std::size_t k = 0; k < places.size(); ++k) {
    Ref& ref = refs.hits[first + k];
    const HitPlace& place = places[k];
    // A place past what 32 bits hold is none rather than a wrong one.
    const bool fits = place.line < kNoLine && place.nodeToken <= UINT32_MAX;
    ref.line = fits ? static_cast<uint32_t>(place.line) : kNoLine;
    ref.nodeToken = fits ? static_cast<uint32_t>(place.nodeToken) : 0;
  }
}

TArrResultStr HitList::records() const {
  TArrResultStr out;
  out.reserve(size());
  for (std::size_t i = 0; i < size(); ++i) {
    out.push_back((*this)[i].record());
  }
  return out;
}

}  // namespace velmora
