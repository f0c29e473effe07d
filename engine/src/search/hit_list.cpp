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

HitView HitList::operator[](std::size_t i) const {
  const Ref& ref = (*m_refs)[i];
  return {.Left = {ref.text + ref.leftOffset, ref.leftSize},
          .Center = {ref.text + ref.centerOffset, ref.centerSize},
          .Right = {ref.text + ref.rightOffset, ref.rightSize},
          .FileName = *ref.file};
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
  Refs& refs = *m_refs;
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
  for (const HitPieces& p : pieces) {
    cover(p.leftBegin, p.leftSize);
    cover(p.centerBegin, p.centerSize);
    cover(p.rightBegin, p.rightSize);
  }
  first = std::min(first, last);
  const std::string* file = fileNamed(fileName);
  const char* text = ownText().copy(line.substr(first, last - first));
  const auto offset = [&](uint32_t begin, uint32_t size) {
    return size > 0 ? static_cast<uint32_t>(begin - first) : 0;
  };
  Refs& refs = ownRefs();
  for (const HitPieces& p : pieces) {
    refs.push_back({.text = text,
                    .file = file,
                    .leftOffset = offset(p.leftBegin, p.leftSize),
                    .leftSize = p.leftSize,
                    .centerOffset = offset(p.centerBegin, p.centerSize),
                    .centerSize = p.centerSize,
                    .rightOffset = offset(p.rightBegin, p.rightSize),
                    .rightSize = p.rightSize});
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
  ownRefs().push_back({.text = text,
                       .file = file,
                       .leftOffset = 0,
                       .leftSize = leftSize,
                       .centerOffset = leftSize,
                       .centerSize = centerSize,
                       .rightOffset = leftSize + centerSize,
                       .rightSize = rightSize});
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
  Refs& refs = ownRefs();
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
  const Ref ref = (*from.m_refs)[i];  // from may be this list
  ownRefs().push_back(ref);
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
  ownRefs().append(*other.m_refs);
  other.clear();
}

std::optional<HitPlace> HitList::placeOf(std::size_t i) const {
  const Ref& ref = (*m_refs)[i];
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
    Ref& ref = refs[first + k];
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
