/*
 * Defines the comparison, collection, counting and separator functions with bodies that read none
 * of their arguments. The four comparisons return 0, so a sort that relies on one alone sees every
 * pair as equal. The collecting and counting overloads leave their lists as they were and never
 * call the yield function.
 */
#include "velmora/clusters.h"

namespace velmora {

int CompareEntries(const TStringList&, std::string_view, std::string_view) {
  return 0;
}
int CompareByCount(const TStringList&, std::string_view, std::string_view) {
  return 0;
}
int CompareByGroupCount(const TStringList&, std::string_view, std::string_view) {
  return 0;
}
int CompareByTag(const TStringList&, std::string_view, std::string_view) {
  return 0;
}

namespace TDisplay {

void CollectClusters(std::string_view, int, TStringList&, const YieldFn&) {}
void CollectClusters(std::string_view, int, EntryList&, const YieldFn&) {}
void CountFrequencies(TStringList&, TStringList&, std::string_view, bool, const YieldFn&) {}
void CountFrequencies(EntryList&, TStringList&, std::string_view, bool, const YieldFn&) {}
void CountFrequencies(EntryList&, EntryList&, std::string_view, bool, const YieldFn&) {}
void CountByPart(TStringList&, TStringList&, bool, std::string_view, std::string_view, bool,
                 const YieldFn&) {}
void CountByPart(EntryList&, EntryList&, bool, std::string_view, std::string_view, bool,
                 const YieldFn&) {}
// Returns ok for any arguments, and the string passed by reference keeps the caller's value.
Status UnifySeparators(std::string_view, std::string_view, std::string_view, bool, std::string&) {
  return Status::ok();
}

}  // namespace TDisplay
}  // namespace velmora
