// velmora-gen-corpus: writes a deterministic synthetic corpus for the
// benchmarks. Tags follow a small hand-weighted chain of CLAWS-style tags;
// each tag draws its word from a Zipf-distributed vocabulary (real English
// words at the top ranks, made-up ones in the long tail). The same options
// always give the same bytes.
//
//   velmora-gen-corpus --tokens 20 --files 8 --raw-files 2 --seed 1 --out DIR
//
// writes DIR/part-01.txt .. part-08.txt (tagged, 20 million tokens in all),
// DIR/raw/raw-01.txt, raw-02.txt (untagged, each as long as one tagged file;
// the sub-folder has no dot in its name, so a folder search of DIR skips it)
// and DIR/MANIFEST (the options and the counts; no dot, skipped as well).
#include <sys/stat.h>

#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// xoshiro256** seeded through splitmix64: fast, and identical on every
// platform, unlike the standard distributions.
class Rng {
 public:
  // Spreads one seed over four state words, so that neighbouring seeds such as 1 and 2 start from
  // unrelated states. The mixing steps are reversible and their four inputs differ, so at most one
  // word can be zero; an all-zero state would make next() return zero for ever.
  explicit Rng(std::uint64_t seed) {
    for (auto& word : m_state) {
      seed += 0x9e3779b97f4a7c15ULL;
      std::uint64_t z = seed;
      z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
      z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
      word = z ^ (z >> 31);
    }
  }
  // The result and t are taken from the old state before it is updated, and the updates build on
  // each other. Reordering any of these lines changes the sequence and with it every corpus for a
  // given seed.
  std::uint64_t next() {
    const std::uint64_t result = rotl(m_state[1] * 5, 7) * 9;
    const std::uint64_t t = m_state[1] << 17;
    m_state[2] ^= m_state[0];
    m_state[3] ^= m_state[1];
    m_state[1] ^= m_state[2];
    m_state[0] ^= m_state[3];
    m_state[2] ^= t;
    m_state[3] = rotl(m_state[3], 45);
    return result;
  }
  // Uniform in [0, n).
  std::uint32_t below(std::uint32_t n) {
    // Scales the top 32 bits of one draw to the range instead of dividing: a draw of 0x80000000
    // with n = 100 gives 50. The product of two 32-bit values fits in 64 bits. Exactly one draw is
    // used whatever n is.
    return static_cast<std::uint32_t>(((next() >> 32) * n) >> 32);
  }
  // Uniform in [lo, hi].
  int between(int lo, int hi) { return lo + static_cast<int>(below(hi - lo + 1)); }
  // Takes the top 53 bits, as many as a double holds exactly, and scales them by 2^-53. The result
  // lies in [0, 1) and never reaches 1.
  double unit() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }

 private:
  // k must be 1 to 63; with 0 the right shift would be by 64 bits, which is undefined.
  static std::uint64_t rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
  std::array<std::uint64_t, 4> m_state{};
};

// Walker's alias table: exact sampling from fixed weights in O(1).
class AliasTable {
 public:
  // Scales the weights to an average of 1 per slot, then fills each slot below 1 with a share of
  // one above it. Weights {96, 4} scale to 1.92 and 0.08: slot 1 keeps itself with 0.08 and
  // otherwise yields 0, slot 0 is left with about 1. Index 0 then comes up in (1 + 0.92) / 2 = 96%
  // of samples.
  void build(const std::vector<double>& weights) {
    const std::size_t n = weights.size();
    // Slots still listed when the loop below ends, through rounding or because they are exactly
    // full, keep this 1.0 and never use their alias.
    m_prob.assign(n, 1.0);
    m_alias.assign(n, 0);
    double total = 0;
    for (double w : weights) {
      total += w;
    }
    std::vector<double> scaled(n);
    std::vector<std::uint32_t> small, large;
    for (std::size_t i = 0; i < n; ++i) {
      scaled[i] = weights[i] * static_cast<double>(n) / total;
      (scaled[i] < 1.0 ? small : large).push_back(static_cast<std::uint32_t>(i));
    }
    while (!small.empty() && !large.empty()) {
      const std::uint32_t s = small.back();
      small.pop_back();
      const std::uint32_t l = large.back();
      m_prob[s] = scaled[s];
      m_alias[s] = l;
      // The large slot pays for what the small one lacks. It stays on its list while it has 1 or
      // more left, and otherwise becomes a small slot to be filled in turn. Each pass settles one
      // small slot for good, so the loop ends.
      scaled[l] -= 1.0 - scaled[s];
      if (scaled[l] < 1.0) {
        large.pop_back();
        small.push_back(l);
      }
    }
  }
  // Picks a slot evenly, then decides between the slot and its alias. It needs a table built from
  // at least one weight, and uses two draws even when there is only one word.
  std::uint32_t sample(Rng& rng) const {
    const std::uint32_t i = rng.below(static_cast<std::uint32_t>(m_prob.size()));
    return rng.unit() < m_prob[i] ? i : m_alias[i];
  }

 private:
  std::vector<double> m_prob;
  std::vector<std::uint32_t> m_alias;
};

// The values index kTagNames and the arrays of Model, so kTagCount must stay last. kStart is the
// state before the first token and is never written. A new tag needs a name at the same position,
// a row in successors() and a call of addWords.
enum Tag : int {
  kStart,
  AT,
  AT1,
  DD1,
  NN1,
  NN2,
  NP1,
  JJ,
  VV0,
  VVD,
  VVZ,
  VVG,
  VVN,
  VVI,
  VM,
  VBZ,
  VBDZ,
  VBR,
  VBM,
  XX,
  TO,
  II,
  IO,
  IW,
  CC,
  CCB,
  RR,
  PPHS1,
  PPHS2,
  PPH1,
  PPIS1,
  PPIS2,
  PPY,
  kComma,
  kTagCount
};

// Must follow the order of Tag exactly; addWords takes the text after the "_" from here.
constexpr std::array<const char*, kTagCount> kTagNames = {
    "",    "AT",  "AT1", "DD1",   "NN1",   "NN2",  "NP1",   "JJ",    "VV0", "VVD", "VVZ", "VVG",
    "VVN", "VVI", "VM",  "VBZ",   "VBDZ",  "VBR",  "VBM",   "XX",    "TO",  "II",  "IO",  "IW",
    "CC",  "CCB", "RR",  "PPHS1", "PPHS2", "PPH1", "PPIS1", "PPIS2", "PPY", ","};

// The weighted successors of every tag; weights are relative.
struct Successor {
  Tag tag;
  int weight;
};
// Built on the first call and shared afterwards. A row need not add up to 100, since buildModel
// sums it: the kStart row makes 103, the NN2 row 95. Every tag needs a non-empty row, because
// nextTag reads the last sum of the row it is given.
const std::vector<std::vector<Successor>>& successors() {
  static const std::vector<std::vector<Successor>> table = [] {
    std::vector<std::vector<Successor>> t(kTagCount);
    // This row holds no comma, which is what keeps a sentence from opening with one. No row leads
    // back to kStart, so its missing vocabulary is never sampled.
    t[kStart] = {{AT, 25}, {AT1, 10}, {PPHS1, 12}, {PPIS1, 6}, {PPH1, 6}, {PPHS2, 5}, {PPIS2, 3},
                 {PPY, 3}, {NP1, 10}, {JJ, 3},     {RR, 5},    {II, 9},   {DD1, 4},   {CC, 2}};
    t[AT] = {{NN1, 55}, {JJ, 25}, {NN2, 15}, {VVG, 3}, {RR, 2}};
    t[AT1] = {{NN1, 62}, {JJ, 36}, {RR, 2}};
    t[DD1] = {{NN1, 80}, {JJ, 20}};
    t[JJ] = {{NN1, 55}, {NN2, 25}, {JJ, 7}, {CC, 4}, {kComma, 5}, {II, 4}};
    t[NN1] = {{VVD, 20},    {VVZ, 14}, {IO, 15},  {II, 12}, {CC, 8},
              {kComma, 10}, {VBZ, 7},  {VBDZ, 6}, {VM, 5},  {NN1, 3}};
    t[NN2] = {{VVD, 20},    {VV0, 14}, {IO, 10}, {II, 12}, {CC, 8},
              {kComma, 10}, {VBR, 10}, {VM, 6},  {IW, 5}};
    t[NP1] = {{VVD, 35}, {VVZ, 18},  {CC, 10}, {kComma, 10},
              {II, 10},  {VBDZ, 10}, {VM, 5},  {NP1, 2}};
    t[VV0] = t[VVD] = t[VVZ] = {{AT, 30}, {AT1, 15}, {II, 15},    {RR, 10}, {TO, 7},
                                {NP1, 8}, {JJ, 5},   {kComma, 4}, {IW, 4},  {DD1, 2}};
    t[VVI] = {{AT, 35}, {AT1, 15}, {II, 18}, {RR, 10}, {TO, 4}, {NP1, 10}, {IW, 4}, {kComma, 4}};
    t[VVG] = {{AT, 30}, {NN2, 20}, {NN1, 20}, {II, 20}, {RR, 10}};
    t[VVN] = {{II, 40}, {IO, 5}, {AT, 20}, {CC, 10}, {kComma, 10}, {IW, 15}};
    t[VM] = {{VVI, 75}, {XX, 15}, {RR, 10}};
    t[XX] = {{VVI, 70}, {JJ, 20}, {VVN, 10}};
    t[VBZ] = t[VBDZ] = t[VBR] =
        t[VBM] = {{JJ, 35}, {AT, 14}, {AT1, 14}, {II, 12}, {VVN, 10}, {XX, 8}, {RR, 5}, {VVG, 2}};
    t[TO] = {{VVI, 90}, {AT, 10}};
    t[II] = t[IW] = {{AT, 50}, {AT1, 15}, {NN2, 10}, {NP1, 12}, {JJ, 5}, {DD1, 8}};
    t[IO] = {{AT, 60}, {NN2, 15}, {NP1, 15}, {JJ, 5}, {DD1, 5}};
    t[CC] = t[CCB] = {{AT, 25},  {JJ, 10}, {NN2, 10}, {PPHS1, 10}, {NP1, 10},
                      {VVD, 15}, {RR, 5},  {AT1, 10}, {PPHS2, 5}};
    t[RR] = {{VVD, 30}, {JJ, 25}, {kComma, 15}, {AT, 15}, {II, 15}};
    t[PPHS1] = t[PPH1] = {{VVD, 45}, {VVZ, 25}, {VBDZ, 12}, {VBZ, 8}, {VM, 10}};
    t[PPHS2] = t[PPIS2] = t[PPY] = {{VVD, 45}, {VV0, 30}, {VM, 10}, {VBR, 15}};
    // The only row that leads to VBM, so "am" always follows "I".
    t[PPIS1] = {{VVD, 40}, {VV0, 25}, {VM, 10}, {VBM, 25}};
    // The comma is not among its own successors, so two never stand side by side.
    t[kComma] = {{CC, 25}, {CCB, 10}, {AT, 20},  {PPHS1, 10},
                 {RR, 10}, {II, 10},  {NP1, 10}, {AT1, 5}};
    return t;
  }();
  return table;
}

// One word form and its tagged token, both ready to copy.
struct Entry {
  std::string word;
  std::string token;
};

// Entry i belongs to index i of the table. Tokens hold pointers into entries, so the vector must
// not change once sentences are being made.
struct Vocabulary {
  std::vector<Entry> entries;
  AliasTable table;
};

// Made-up but pronounceable words for the long tail; none contains "_" or
// "#", so they never look like separators or pad tokens.
std::string inventWord(Rng& rng) {
  // The declared array sizes must match the number of strings here and in the next two lists. A
  // shorter list would leave null pointers at its end, which cannot be appended to a string.
  static constexpr std::array<const char*, 28> kOnsets = {
      "b", "c", "d", "f",  "g",  "h",  "j",  "k",  "l",  "m",  "n",  "p",  "r",  "s",
      "t", "v", "w", "br", "cr", "dr", "fl", "gr", "pl", "st", "tr", "sh", "ch", "th"};
  static constexpr std::array<const char*, 9> kNuclei = {"a",  "e",  "i",  "o", "u",
                                                         "ai", "ea", "ou", "oo"};
  static constexpr std::array<const char*, 10> kCodas = {"",  "n", "r",  "s",  "t",
                                                         "l", "m", "nd", "st", "ck"};
  std::string word;
  // Two or three syllables of at least two letters each, so a word has four letters or more. "br"
  // + "ai" and "t" + "o" + "nd" make "braitond". Repeats, and words that match a real one, are not
  // filtered out; they become separate entries whose frequencies add up.
  const int syllables = rng.between(2, 3);
  for (int i = 0; i < syllables; ++i) {
    word += kOnsets[rng.below(kOnsets.size())];
    word += kNuclei[rng.below(kNuclei.size())];
    // The last syllable always draws an ending, which may be the empty one; an earlier syllable
    // does so one time in three. The number of draws thus varies from word to word.
    if (i + 1 == syllables || rng.below(3) == 0) {
      word += kCodas[rng.below(kCodas.size())];
    }
  }
  return word;
}

bool isVowel(char c) {
  // Knows lower-case letters only. strchr also matches the terminating null, so a null character
  // would count as a vowel; the callers pass letters.
  return std::strchr("aeiou", c) != nullptr;
}

// The noun must not be empty. The irregular list is tried first and matches whole nouns, which is
// why "woman" has its own pair beside "man". Then "city" gives "cities", "day" gives "days" and
// "church" gives "churches".
std::string plural(const std::string& noun) {
  static const std::vector<std::pair<std::string, std::string>> kIrregular = {
      {"man", "men"}, {"woman", "women"}, {"child", "children"}, {"foot", "feet"}};
  for (const auto& [one, many] : kIrregular) {
    if (noun == one) {
      return many;
    }
  }
  const char last = noun.back();
  if (last == 'y' && noun.size() > 1 && !isVowel(noun[noun.size() - 2])) {
    return noun.substr(0, noun.size() - 1) + "ies";
  }
  if (last == 's' || last == 'x' || noun.ends_with("sh") || noun.ends_with("ch")) {
    return noun + "es";
  }
  return noun + "s";
}

// base, past, participle, third person, -ing form
struct VerbForms {
  // The order matters: the irregular verbs in buildModel are given by position.
  std::string base, past, participle, third, ing;
};

// Needs at least two letters, since a final "y" is judged by the letter before it: "carry" gives
// "carried" and "carries", but "play" gives "played" and "plays". "move" gives "moved" and
// "moving", "watch" gives "watches". Final consonants are not doubled.
VerbForms regularVerb(const std::string& base) {
  VerbForms forms{base, "", "", "", ""};
  const bool endsE = base.back() == 'e';
  const bool endsY = base.back() == 'y' && !isVowel(base[base.size() - 2]);
  forms.past = endsE ? base + "d" : endsY ? base.substr(0, base.size() - 1) + "ied" : base + "ed";
  forms.participle = forms.past;
  forms.third = endsY ? base.substr(0, base.size() - 1) + "ies"
                : (base.ends_with("sh") || base.ends_with("ch") || base.back() == 's') ? base + "es"
                                                                                       : base + "s";
  forms.ing = endsE ? base.substr(0, base.size() - 1) + "ing" : base + "ing";
  return forms;
}

// Built once and then only read. cumulative[t] and next[t] run in parallel, one element per
// successor of t. The model must outlive the tokens of a sentence, which point into vocab.
struct Model {
  std::array<Vocabulary, kTagCount> vocab;
  std::array<std::vector<std::uint32_t>, kTagCount> cumulative;  // successor thresholds
  std::array<std::vector<Tag>, kTagCount> next;
};

// Open classes get Zipf weights 1/(rank+2.7)^1.05 (the offset keeps the
// first few real words from dwarfing the rest, as in running text); closed
// classes may give their own weights.
void addWords(Vocabulary& v, Tag tag, const std::vector<std::string>& words,
              std::vector<double> weights = {}) {
  // Call this once per tag: a second call would add entries, while the table would be rebuilt from
  // the new weights alone and no longer match them.
  for (const auto& w : words) {
    v.entries.push_back({w, w + "_" + kTagNames[tag]});
  }
  // The position in the list is the rank, so the order of the words sets their frequency. Rank 0
  // gets about 0.352 and rank 1 about 0.253, a ratio of 1.39; without the offset, ranks 1 and 2
  // would differ by a factor of about 2.07.
  if (weights.empty()) {
    for (std::size_t r = 0; r < words.size(); ++r) {
      weights.push_back(1.0 / std::pow(static_cast<double>(r) + 2.7, 1.05));
    }
  }
  // Weights given by the caller must number as many as the words, because sample() returns an
  // index into the weights that is used on entries.
  v.table.build(weights);
}

// Draws from a generator of its own, apart from those writeFile seeds for each file, so all files
// share one vocabulary that does not depend on their number. The calls of invent take their draws
// in turn: a changed count or order also changes the words made after it.
Model buildModel(std::uint64_t seed) {
  Model m;
  Rng rng(seed ^ 0x5eedc0de5eedc0deULL);
  auto invent = [&](int count) {
    std::vector<std::string> words;
    for (int i = 0; i < count; ++i) {
      words.push_back(inventWord(rng));
    }
    return words;
  };
  auto capitalised = [](std::vector<std::string> words) {
    for (auto& w : words) {
      // Holds for a first letter from a to z, which inventWord always gives.
      w[0] = static_cast<char>(w[0] - 'a' + 'A');
    }
    return words;
  };

  // Listed from common to rare, since addWords turns position into frequency; the invented nouns
  // are appended and so form the tail.
  std::vector<std::string> nouns = {
      "time",    "house",  "man",   "day",     "way",     "world",   "life",    "hand",
      "part",    "child",  "eye",   "woman",   "place",   "work",    "week",    "case",
      "point",   "number", "group", "problem", "fact",    "room",    "door",    "car",
      "school",  "city",   "night", "family",  "garden",  "street",  "letter",  "window",
      "river",   "road",   "table", "book",    "water",   "morning", "friend",  "question",
      "village", "market", "voice", "story",   "country", "idea",    "wall",    "field",
      "church",  "office", "paper", "dog",     "horse",   "tree",    "mother",  "father",
      "girl",    "boy",    "king",  "island",  "kitchen", "bridge",  "station", "train"};
  for (auto& w : invent(30000)) {
    nouns.push_back(w);
  }
  addWords(m.vocab[NN1], NN1, nouns);
  std::vector<std::string> plurals;
  // Keeps the order of the nouns, so a plural has the same rank among NN2 as its singular has
  // among NN1.
  for (const auto& n : nouns) {
    plurals.push_back(plural(n));
  }
  addWords(m.vocab[NN2], NN2, plurals);

  std::vector<std::string> names = {"London", "Mary",  "John",  "Thomas", "Paris", "Anna",
                                    "Oxford", "Peter", "Helen", "Wales",  "Sarah", "Dublin"};
  for (auto& w : capitalised(invent(6000))) {
    names.push_back(w);
  }
  addWords(m.vocab[NP1], NP1, names);

  std::vector<std::string> adjectives = {
      "old",   "new",   "good", "little", "great",     "small",     "large",
      "long",  "young", "big",  "other",  "different", "important", "black",
      "white", "green", "high", "early",  "local",     "dark",      "cold",
      "quiet", "warm",  "open", "empty",  "bright",    "narrow",    "strange"};
  static constexpr std::array<const char*, 6> kAdjectiveEndings = {"",    "ous", "al",
                                                                   "ful", "ic",  "y"};
  for (auto& w : invent(8000)) {
    // The six endings include the empty one, so about a sixth of these words stay as invented. The
    // endings are drawn after all 8000 words have been made.
    adjectives.push_back(w + kAdjectiveEndings[rng.below(kAdjectiveEndings.size())]);
  }
  addWords(m.vocab[JJ], JJ, adjectives);

  std::vector<std::string> adverbs = {"again", "often", "never", "always", "quickly", "slowly",
                                      "still", "soon",  "then",  "here",   "there",   "perhaps",
                                      "only",  "also",  "just",  "almost", "suddenly"};
  // 28 is the number of real adjectives above, so adverbs are derived from invented ones only; it
  // must change along with that list. "braitous" gives "braitously" and "braity" gives "braitily".
  for (std::size_t i = 28; i < 28 + 3000 && i < adjectives.size(); ++i) {
    std::string a = adjectives[i];
    adverbs.push_back(a.back() == 'y' ? a.substr(0, a.size() - 1) + "ily" : a + "ly");
  }
  addWords(m.vocab[RR], RR, adverbs);

  std::vector<VerbForms> verbs = {{"see", "saw", "seen", "sees", "seeing"},
                                  {"go", "went", "gone", "goes", "going"},
                                  {"take", "took", "taken", "takes", "taking"},
                                  {"come", "came", "come", "comes", "coming"},
                                  {"make", "made", "made", "makes", "making"},
                                  {"find", "found", "found", "finds", "finding"},
                                  {"give", "gave", "given", "gives", "giving"},
                                  {"know", "knew", "known", "knows", "knowing"},
                                  {"leave", "left", "left", "leaves", "leaving"},
                                  {"write", "wrote", "written", "writes", "writing"},
                                  {"build", "built", "built", "builds", "building"},
                                  {"sell", "sold", "sold", "sells", "selling"},
                                  {"buy", "bought", "bought", "buys", "buying"},
                                  {"hold", "held", "held", "holds", "holding"},
                                  {"bring", "brought", "brought", "brings", "bringing"},
                                  {"keep", "kept", "kept", "keeps", "keeping"}};
  for (const char* base : {"walk", "open",  "look",  "turn", "start", "call",  "ask",   "move",
                           "play", "carry", "help",  "want", "need",  "watch", "close", "follow",
                           "pull", "push",  "reach", "wait", "paint", "clean", "visit", "change"}) {
    verbs.push_back(regularVerb(base));
  }
  for (auto& w : invent(4000)) {
    verbs.push_back(regularVerb(w));
  }
  // Five parallel lists in the order of verbs, so that "see", "saw" and "seen" hold the same rank
  // under their own tags.
  std::vector<std::string> base, past, participle, third, ing;
  for (const auto& v : verbs) {
    base.push_back(v.base);
    past.push_back(v.past);
    participle.push_back(v.participle);
    third.push_back(v.third);
    ing.push_back(v.ing);
  }
  // The base form serves two tags, as in "they see" and "will see"; the words are the same, but
  // the tokens differ in the tag.
  addWords(m.vocab[VV0], VV0, base);
  addWords(m.vocab[VVI], VVI, base);
  addWords(m.vocab[VVD], VVD, past);
  addWords(m.vocab[VVN], VVN, participle);
  addWords(m.vocab[VVZ], VVZ, third);
  addWords(m.vocab[VVG], VVG, ing);

  // Closed classes with a very uneven split give explicit weights. By rank alone "the" and "no"
  // would share about 58 to 42 instead of 96 to 4.
  addWords(m.vocab[AT], AT, {"the", "no"}, {96, 4});
  addWords(m.vocab[AT1], AT1, {"a", "an", "every"}, {80, 12, 8});
  addWords(m.vocab[DD1], DD1, {"this", "that"}, {60, 40});
  addWords(m.vocab[VM], VM, {"will", "would", "can", "could", "may", "must", "should", "might"});
  addWords(m.vocab[VBZ], VBZ, {"is"});
  addWords(m.vocab[VBDZ], VBDZ, {"was"});
  addWords(m.vocab[VBR], VBR, {"are"});
  addWords(m.vocab[VBM], VBM, {"am"});
  addWords(m.vocab[XX], XX, {"not"});
  addWords(m.vocab[TO], TO, {"to"});
  addWords(m.vocab[II], II,
           {"in", "on", "at", "from", "into", "over", "under", "after", "by", "through", "near",
            "behind"});
  addWords(m.vocab[IO], IO, {"of"});
  addWords(m.vocab[IW], IW, {"with", "without"}, {90, 10});
  addWords(m.vocab[CC], CC, {"and", "or"}, {85, 15});
  addWords(m.vocab[CCB], CCB, {"but"});
  addWords(m.vocab[PPHS1], PPHS1, {"he", "she"});
  addWords(m.vocab[PPHS2], PPHS2, {"they"});
  addWords(m.vocab[PPH1], PPH1, {"it"});
  addWords(m.vocab[PPIS1], PPIS1, {"I"});
  addWords(m.vocab[PPIS2], PPIS2, {"we"});
  addWords(m.vocab[PPY], PPY, {"you"});
  // Only the comma is sampled through the chain; the marks that end a sentence come from
  // makeSentence.
  addWords(m.vocab[kComma], kComma, {","});

  // Turns weights into running sums for nextTag: the AT row 55, 25, 15, 3, 2 becomes 55, 80, 95,
  // 98, 100.
  for (int t = 0; t < kTagCount; ++t) {
    std::uint32_t sum = 0;
    for (const Successor& s : successors()[t]) {
      sum += static_cast<std::uint32_t>(s.weight);
      m.cumulative[t].push_back(sum);
      m.next[t].push_back(s.tag);
    }
  }
  return m;
}

// Takes the first successor whose running sum exceeds the pick. After AT a pick of 54 gives NN1,
// 55 gives JJ and 99 gives RR. The pick is below the last sum, so the scan always stops inside the
// row.
Tag nextTag(const Model& m, Tag from, Rng& rng) {
  const auto& cumulative = m.cumulative[from];
  const std::uint32_t pick = rng.below(cumulative.back());
  std::size_t i = 0;
  while (cumulative[i] <= pick) {
    ++i;
  }
  return m.next[from][i];
}

// The entry is borrowed, from the model's vocabulary or from the static marks in makeSentence.
struct Token {
  Tag tag;
  const Entry* entry;
};

// One sentence of exactly length tokens, the last a full stop, question or
// exclamation mark; no comma first or last.
void makeSentence(const Model& m, Rng& rng, int length, std::vector<Token>& out) {
  // Static because the tokens keep pointers to these entries after the function has returned.
  static const Entry kFullStop{".", "._."};
  static const Entry kQuestion{"?", "?_?"};
  static const Entry kExclamation{"!", "!_!"};
  out.clear();
  Tag tag = kStart;
  // Leaves room for the closing mark. The length must be at least 1, and a length of 1 gives the
  // mark alone.
  while (static_cast<int>(out.size()) < length - 1) {
    Tag next = nextTag(m, tag, rng);
    // Applies only to the last word before the closing mark, where a comma may not stand. For a
    // length of 5 that is the word at index 3. A comma is redrawn up to four times from the same
    // tag, then NN1 is forced so that the loop ends.
    for (int tries = 0; next == kComma && static_cast<int>(out.size()) >= length - 2; ++tries) {
      next = tries < 4 ? nextTag(m, tag, rng) : NN1;
    }
    const Vocabulary& v = m.vocab[next];
    out.push_back({next, &v.entries[v.table.sample(rng)]});
    tag = next;
  }
  const std::uint32_t end = rng.below(100);
  // The end mark carries kComma, which appendRaw reads as "punctuation" of either kind. Of 100
  // values 92 give a full stop, 5 a question mark and 3 an exclamation mark.
  out.push_back({kComma, end < 92 ? &kFullStop : end < 97 ? &kQuestion : &kExclamation});
}

// Sentence lengths from 5 to 40, most near 22 (the mean of two uniforms).
int sentenceLength(Rng& rng) {
  // The compiler may make the two draws in either order, but their sum is the same, so the result
  // stays repeatable. The extremes are (5 + 5 + 1) / 2 = 5 and (40 + 40 + 1) / 2 = 40.
  return (rng.between(5, 40) + rng.between(5, 40) + 1) / 2;
}

// Changes a to z only, so "I", a name or a mark at that place stays as it is.
void capitaliseFirst(std::string& out, std::size_t at) {
  if (at < out.size() && out[at] >= 'a' && out[at] <= 'z') {
    out[at] = static_cast<char>(out[at] - 'a' + 'A');
  }
}

void appendTagged(const std::vector<Token>& sentence, std::string& out) {
  // The buffer already holds earlier text, so the start of this sentence is noted before anything
  // is added. Each token leaves a space behind it, and writeFile turns the last one of a line into
  // the line end.
  const std::size_t first = out.size();
  for (const Token& t : sentence) {
    out += t.entry->token;
    out += ' ';
  }
  capitaliseFirst(out, first);
}

// Running text as a reader sees it: punctuation against the word before,
// some contractions, now and then a full-width comma or full stop.
void appendRaw(const std::vector<Token>& sentence, Rng& rng, std::string& out) {
  const std::size_t first = out.size();
  for (std::size_t i = 0; i < sentence.size(); ++i) {
    const Token& t = sentence[i];
    const std::string& word = t.entry->word;
    const bool mark = t.tag == kComma;
    // Takes back the space after the word before, so that "house " and "," become "house, ". The
    // comparison with first protects the space that parts this sentence from an earlier one on the
    // same line.
    if (mark && !out.empty() && out.back() == ' ' && out.size() > first) {
      out.pop_back();
    }
    if (t.tag == XX && i > 0 && out.size() > first && rng.below(2) == 0) {
      // can + not -> can't, will + not -> won't, is + not -> isn't
      const Tag before = sentence[i - 1].tag;
      const std::string& prev = sentence[i - 1].entry->word;
      // VBM is left out, so "am not" is written in full by the general case below.
      if (before == VM || before == VBZ || before == VBDZ || before == VBR) {
        // The word before was written with a trailing space, which must go before the contraction
        // can be attached: "is " becomes "is" and then "isn't ".
        out.pop_back();
        if (prev == "will") {
          // Removes the four letters of "will", since its contraction changes the stem. The other
          // verbs keep theirs and only gain an ending.
          out.resize(out.size() - 4);
          out += "won't ";
        } else if (prev == "can") {
          out += "'t ";
        } else if (prev != "may" && prev != "am") {
          out += "n't ";
        } else {
          // "may" takes no contraction, so the space removed above is put back along with the full
          // word.
          out += " not ";
        }
        continue;
      }
    }
    if (t.tag == VBM && i > 0 && sentence[i - 1].tag == PPIS1 && rng.below(3) != 0) {
      out.pop_back();
      out += "'m ";
      continue;
    }
    if (mark && word == "," && rng.below(400) == 0) {
      out += "\xEF\xBC\x8C ";  // full-width comma
    } else if (mark && word == "." && rng.below(400) == 0) {
      out += "\xE3\x80\x82 ";  // ideographic full stop
    } else {
      out += word;
      out += ' ';
    }
  }
  // Done last, once contractions have settled what the sentence begins with.
  capitaliseFirst(out, first);
}

struct Options {
  double millions = 1.0;   // Default: 1 million tagged tokens
  int files = 4;           // Default: 4 tagged files
  int rawFiles = 1;        // Default: 1 raw file, as long as one tagged file
  std::uint64_t seed = 1;  // Default: 1
  std::string out;         // required
};

struct FileStats {
  std::uint64_t tokens = 0;
  std::uint64_t lines = 0;
  std::uint64_t bytes = 0;
};

// Adds to the byte count before the write is known to have worked and empties the buffer either
// way, so a false result means the file has to be given up.
bool flushTo(std::FILE* f, std::string& buffer, FileStats& stats) {
  stats.bytes += buffer.size();
  const bool ok = std::fwrite(buffer.data(), 1, buffer.size(), f) == buffer.size();
  buffer.clear();
  return ok;
}

// Writes one file of exactly quota tokens: a <text> header, paragraphs that
// open with a <p> line, one sentence a line (now and then two), </text>.
bool writeFile(const Model& m, const std::string& path, const std::string& id, bool raw,
               std::uint64_t quota, std::uint64_t seed, FileStats& stats) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) {
    std::fprintf(stderr, "velmora-gen-corpus: cannot write %s: %s\n", path.c_str(),
                 std::strerror(errno));
    return false;
  }
  // Each file has its own generator, so its text depends on the model, its seed and its quota, not
  // on the files written before it.
  Rng rng(seed);
  std::string buffer;
  // Room for 2 MiB, while a flush follows any line that takes the buffer past 1 MiB. A line is far
  // shorter than the remaining half, so the buffer does not have to grow.
  buffer.reserve(1 << 21);
  std::vector<Token> sentence;
  bool ok = true;
  buffer += "<text id=\"" + id + "\">\n";
  stats.lines = 1;
  std::uint64_t written = 0;
  while (written < quota && ok) {
    buffer += "<p>\n";
    ++stats.lines;
    const int sentences = rng.between(3, 8);
    for (int s = 0; s < sentences && written < quota; ++s) {
      const int perLine = rng.below(10) == 0 ? 2 : 1;
      for (int k = 0; k < perLine && written < quota; ++k) {
        const std::uint64_t left = quota - written;
        int length = sentenceLength(rng);
        // Cuts the last sentence to what is left, so that the file ends on its quota exactly. With
        // 3 tokens left it has 3, below the usual minimum of 5.
        if (left < static_cast<std::uint64_t>(length)) {
          length = static_cast<int>(left);
        }
        makeSentence(m, rng, length, sentence);
        raw ? appendRaw(sentence, rng, buffer) : appendTagged(sentence, buffer);
        // Counts tokens as generated, so in raw text "isn't" still counts as two.
        written += sentence.size();
      }
      // The loop above has run at least once, so the buffer ends in a sentence's trailing space.
      // This must come before the flush, which empties the buffer.
      buffer.back() = '\n';  // the line's last token is followed by its end, not a space
      ++stats.lines;
      if (buffer.size() > (1 << 20)) {
        ok = flushTo(f, buffer, stats);
      }
    }
    if (rng.below(5) == 0) {
      buffer += '\n';  // a blank line between paragraphs now and then
      ++stats.lines;
    }
  }
  buffer += "</text>\n";
  ++stats.lines;
  // Skips the final write after an earlier failure, whereas the fclose below stands first in its
  // condition so that the file is always closed. Its result counts too, because buffered data may
  // fail to be written only then.
  ok = ok && flushTo(f, buffer, stats);
  ok = (std::fclose(f) == 0) && ok;
  if (!ok) {
    std::fprintf(stderr, "velmora-gen-corpus: writing %s failed\n", path.c_str());
  }
  stats.tokens = written;
  return ok;
}

// Exits with 2 in every case, also for --help, which passes an empty message. Callers rely on it
// not returning.
[[noreturn]] void usage(const std::string& message) {
  if (!message.empty()) {
    std::fprintf(stderr, "velmora-gen-corpus: %s\n", message.c_str());
  }
  std::fprintf(stderr,
               "usage: velmora-gen-corpus --out DIR [--tokens MILLIONS] [--files K]\n"
               "                          [--raw-files R] [--seed S]\n"
               "  --tokens     million tagged tokens in all, may be fractional (default 1)\n"
               "  --files      tagged files DIR/part-NN.txt (default 4)\n"
               "  --raw-files  untagged files DIR/raw/raw-NN.txt, each as long as one\n"
               "               tagged file (default 1)\n"
               "  --seed       any unsigned number; the same options give the same bytes\n");
  std::exit(2);
}

// Accepts the text only if all of it is a number in the range of T, regardless of locale: "12x",
// an empty value or "-1" for the unsigned seed end in usage().
template <typename T>
T parseNumber(std::string_view text, const char* option) {
  T value{};
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) {
    usage(std::string("bad value for ") + option + ": '" + std::string(text) + "'");
  }
  return value;
}

Options parseOptions(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      usage("");
    }
    // Every option except help takes a value, so a last argument standing alone is either unknown
    // or incomplete, and the message names both.
    if (i + 1 >= argc) {
      usage("unknown option or missing value: " + std::string(arg));
    }
    const std::string_view value = argv[++i];
    if (arg == "--tokens") {
      o.millions = parseNumber<double>(value, "--tokens");
    } else if (arg == "--files") {
      o.files = parseNumber<int>(value, "--files");
    } else if (arg == "--raw-files") {
      o.rawFiles = parseNumber<int>(value, "--raw-files");
    } else if (arg == "--seed") {
      o.seed = parseNumber<std::uint64_t>(value, "--seed");
    } else if (arg == "--out") {
      o.out = std::string(value);
    } else {
      usage("unknown option: " + std::string(arg));
    }
  }
  if (o.out.empty()) {
    usage("--out DIR is required");
  }
  // Written as !(x > 0) so that "nan", which parseNumber accepts for a double, is refused as well;
  // every comparison with it is false. "inf" fails the upper limit.
  if (!(o.millions > 0) || o.millions > 100000 || o.files < 1 || o.files > 9999 || o.rawFiles < 0 ||
      o.rawFiles > 9999) {
    usage("--tokens must be positive, --files 1 to 9999, --raw-files 0 to 9999");
  }
  return o;
}

// A folder that already exists is accepted. Only the last part of the path is created, so its
// parent must exist.
bool makeDirectory(const std::string& path) {
  if (::mkdir(path.c_str(), 0777) == 0 || errno == EEXIST) {
    return true;
  }
  std::fprintf(stderr, "velmora-gen-corpus: cannot create %s: %s\n", path.c_str(),
               std::strerror(errno));
  return false;
}

// Pads to the width that count needs, at least two digits, so that names sort in number order:
// file 7 of 8 is "part-07.txt", of 100 "part-007.txt".
std::string numbered(const char* stem, int n, int count) {
  const int width = count >= 100 ? (count >= 1000 ? 4 : 3) : 2;
  char name[64];
  std::snprintf(name, sizeof name, "%s-%0*d.txt", stem, width, n);
  return name;
}

}  // namespace

int main(int argc, char** argv) {
  const Options o = parseOptions(argc, argv);
  // The order matters: the output folder must exist before "raw" can be made in it.
  if (!makeDirectory(o.out) || (o.rawFiles > 0 && !makeDirectory(o.out + "/raw"))) {
    return 1;
  }
  const Model model = buildModel(o.seed);
  const auto total = static_cast<std::uint64_t>(std::llround(o.millions * 1e6));
  // The remainder goes one token each to the first files. One million tokens in 3 files give a
  // share of 333,333 and a rest of 1, so the first file gets 333,334.
  const std::uint64_t share = total / static_cast<std::uint64_t>(o.files);
  const std::uint64_t rest = total % static_cast<std::uint64_t>(o.files);

  FileStats tagged, raw;
  // Tagged files come first and raw files go on with the same index, which also enters the seed,
  // so no two files share one.
  for (int i = 0; i < o.files + o.rawFiles; ++i) {
    const bool isRaw = i >= o.files;
    const int n = isRaw ? i - o.files + 1 : i + 1;
    const std::string name =
        isRaw ? "raw/" + numbered("raw", n, o.rawFiles) : numbered("part", n, o.files);
    // A raw file is as long as the first, and so the longest, tagged file.
    const std::uint64_t quota =
        isRaw ? share + (rest > 0) : share + (static_cast<std::uint64_t>(i) < rest);
    const std::string id = std::string(isRaw ? "raw" : "part") + "-" + std::to_string(n);
    FileStats stats;
    if (!writeFile(model, o.out + "/" + name, id, isRaw, quota,
                   o.seed * 0x100000001b3ULL + static_cast<std::uint64_t>(i) + 1, stats)) {
      // Stops at the first failure, leaving the files written so far and writing no MANIFEST.
      return 1;
    }
    FileStats& sum = isRaw ? raw : tagged;
    sum.tokens += stats.tokens;
    sum.lines += stats.lines;
    sum.bytes += stats.bytes;
  }

  char manifest[512];
  // %g shows at most six significant digits of the requested size; the exact count stands in
  // tagged-tokens.
  std::snprintf(
      manifest, sizeof manifest,
      "generator velmora-gen-corpus\nseed %llu\ntokens %g\nfiles %d\nraw-files %d\n"
      "tagged-tokens %llu\ntagged-lines %llu\ntagged-bytes %llu\n"
      "raw-tokens %llu\nraw-lines %llu\nraw-bytes %llu\n",
      static_cast<unsigned long long>(o.seed), o.millions, o.files, o.rawFiles,
      static_cast<unsigned long long>(tagged.tokens), static_cast<unsigned long long>(tagged.lines),
      static_cast<unsigned long long>(tagged.bytes), static_cast<unsigned long long>(raw.tokens),
      static_cast<unsigned long long>(raw.lines), static_cast<unsigned long long>(raw.bytes));
  std::FILE* f = std::fopen((o.out + "/MANIFEST").c_str(), "wb");
  // The tests run in order, so nothing is written to a file that did not open, and the result of
  // fclose reveals a late write error.
  if (f == nullptr || std::fputs(manifest, f) < 0 || std::fclose(f) != 0) {
    std::fprintf(stderr, "velmora-gen-corpus: cannot write %s/MANIFEST\n", o.out.c_str());
    return 1;
  }
  std::fputs(manifest, stdout);
  return 0;
}
