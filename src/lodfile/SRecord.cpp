#include "lodfile/SRecord.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "lodfile/HexConversions.h"

namespace tavrel {

namespace {

// The digit pairs of text[0..length) (length even): their byte values are
// added to sum, and bad turns negative when a character is not a digit.
void SumPairs(const char* text, std::size_t length, unsigned& sum, int& bad) {
  for (std::size_t i = 0; i < length; i += 2) {
    const int high = HexDigitValue(text[i]);
    const int low = HexDigitValue(text[i + 1]);
    bad |= high | low;
    sum += static_cast<unsigned>(high * 16 + low);
  }
}

#if defined(__SSE2__)
// Sixteen characters at a time, for the records of whole bodies. The value
// of a run of pairs is 16 times the sum of its high digits plus the sum of
// its low ones, so the digits are summed as they are, without pairing them.
class PairSummer {
 public:
  // One block of sixteen characters; keep selects the ones that count.
  void Add(__m128i chars, __m128i keep) {
    const __m128i d = _mm_sub_epi8(chars, _mm_set1_epi8('0'));
    const __m128i isDigit = _mm_cmpeq_epi8(_mm_min_epu8(d, _mm_set1_epi8(9)), d);
    // Either letter case: 'a'..'f' and 'A'..'F' give 0..5, anything else more.
    const __m128i l =
        _mm_sub_epi8(_mm_or_si128(chars, _mm_set1_epi8(0x20)), _mm_set1_epi8('a'));
    const __m128i isLetter = _mm_cmpeq_epi8(_mm_min_epu8(l, _mm_set1_epi8(5)), l);
    const __m128i isHex = _mm_or_si128(isDigit, isLetter);
    notHex_ |= ~_mm_movemask_epi8(isHex) & _mm_movemask_epi8(keep);
    const __m128i value = _mm_and_si128(
        keep, _mm_or_si128(_mm_and_si128(isDigit, d),
                           _mm_and_si128(isLetter, _mm_add_epi8(l, _mm_set1_epi8(10)))));
    const __m128i highDigits = _mm_set1_epi16(0x00FF);  // the first of each pair
    high_ = _mm_add_epi64(high_, _mm_sad_epu8(_mm_and_si128(value, highDigits), zero_));
    low_ = _mm_add_epi64(low_, _mm_sad_epu8(_mm_andnot_si128(highDigits, value), zero_));
  }
  bool AllHex() const { return notHex_ == 0; }
  unsigned Sum() const {
    const __m128i total = _mm_add_epi64(_mm_slli_epi64(high_, 4), low_);
    return static_cast<unsigned>(_mm_cvtsi128_si32(total) +
                                 _mm_cvtsi128_si32(_mm_unpackhi_epi64(total, total)));
  }

 private:
  const __m128i zero_ = _mm_setzero_si128();
  __m128i high_ = _mm_setzero_si128();
  __m128i low_ = _mm_setzero_si128();
  int notHex_ = 0;
};

// keep for the last sixteen characters of a run when only its last n
// (0..16) are new: bytes kTailKeep[n..n+15].
alignas(16) constexpr unsigned char kTailKeep[32] = {
    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

// The same as SumPairs for a run of at least sixteen characters. Every load
// lies inside the run: the last one overlaps the one before it and counts
// only the characters that are new.
void SumLongPairs(const char* text, std::size_t length, unsigned& sum, int& bad) {
  PairSummer summer;
  const __m128i all = _mm_set1_epi8(static_cast<char>(0xFF));
  std::size_t i = 0;
  for (; i + 16 <= length; i += 16)
    summer.Add(_mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i)), all);
  if (i < length) {
    const std::size_t fresh = length - i;  // even, so the pairs stay aligned
    summer.Add(_mm_loadu_si128(reinterpret_cast<const __m128i*>(text + length - 16)),
               _mm_loadu_si128(reinterpret_cast<const __m128i*>(kTailKeep + fresh)));
  }
  sum += summer.Sum();
  if (!summer.AllHex()) bad = -1;
}
#endif

// Address bytes plus the checksum byte: the smallest count a record of each
// type can have (0 for the refused types). A module refuses a record whose
// count leaves its address short, so it is as damaged as a bad checksum.
constexpr int kMinimumCount[10] = {3, 0, 0, 5, 0, 0, 0, 5, 4, 3};

}  // namespace

int CheckSRecord(std::string_view line) {
  if (line.size() < 2 || line[0] != 'S' || line[1] < '0' || line[1] > '9') return -1;
  const int type = line[1] - '0';
  if (type == 1 || type == 2 || type == 4 || type == 5 || type == 6) return -1;
  if (line.size() < 6) return -1;

  const int count = HexPairValue(line.data() + 2);
  if (count < 0 || static_cast<std::size_t>(count) * 2 != line.size() - 4) return -1;
  if (count < kMinimumCount[type]) return -1;

  // Every pair from the count to the checksum in one pass: count, address,
  // data and checksum sum to FF (mod 256) exactly when the checksum is the
  // complement of the rest.
  const char* pairs = line.data() + 2;
  const std::size_t length = line.size() - 2;
  int bad = 0;
  unsigned sum = 0;
#if defined(__SSE2__)
  if (length >= 16)
    SumLongPairs(pairs, length, sum, bad);
  else
#endif
    SumPairs(pairs, length, sum, bad);
  if (bad < 0 || (sum & 0xFFu) != 0xFFu) return -1;
  return type;
}

}  // namespace tavrel
