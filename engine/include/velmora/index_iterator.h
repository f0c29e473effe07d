// The iterator of a list whose elements are read by index as views made on
// the fly (the hit list, the display records): it holds the list and a
// position, and dereferencing gives list[position] by value.
#pragma once

#include <cstddef>
#include <iterator>

namespace velmora {

template <typename List, typename View>
class IndexIterator {
 public:
  using iterator_category = std::random_access_iterator_tag;
  using value_type = View;
  using difference_type = std::ptrdiff_t;
  using pointer = void;
  using reference = View;

  IndexIterator() = default;
  IndexIterator(const List* list, std::size_t position) : m_list(list), m_position(position) {}
  View operator*() const { return (*m_list)[m_position]; }
  IndexIterator& operator++() {
    ++m_position;
    return *this;
  }
  IndexIterator operator++(int) {
    IndexIterator was = *this;
    ++m_position;
    return was;
  }
  difference_type operator-(const IndexIterator& other) const {
    return static_cast<difference_type>(m_position) -
           static_cast<difference_type>(other.m_position);
  }
  bool operator==(const IndexIterator& other) const { return m_position == other.m_position; }

 private:
  const List* m_list = nullptr;
  std::size_t m_position = 0;
};

}  // namespace velmora
