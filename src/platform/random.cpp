/*
 * Expands one 64-bit seed into four state words and draws numbers from them through next_u64, so
 * the same seed and the same calls give the same results.
 */
#include "platform/random.h"

namespace mc {

namespace {
uint64_t splitmix64(uint64_t& x) {
  uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}
inline uint64_t rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
}  // namespace

void Random::seed_with(uint64_t seed) {
  if (reseeds_ == 0) base_seed_ = seed;
  last_seed_ = seed;
  uint64_t x = seed;
  for (uint64_t& s : s_) s = splitmix64(x);
}

void Random::randomize() {
  // Counted before seed_with runs, so that call leaves base_seed_ alone and each default reseed
  // mixes the same base with a new count.
  ++reseeds_;
  if (fresh_) {
    seed_with(fresh_());
  } else {
    uint64_t x = base_seed_ ^ (reseeds_ * 0xd1b54a32d192ed03ULL);
    seed_with(splitmix64(x));
  }
}

uint64_t Random::next_u64() {
  const uint64_t result = rotl(s_[1] * 5, 7) * 9;
  const uint64_t t = s_[1] << 17;
  s_[2] ^= s_[0];
  s_[3] ^= s_[1];
  s_[1] ^= s_[2];
  s_[0] ^= s_[3];
  s_[2] ^= t;
  s_[3] = rotl(s_[3], 45);
  return result;
}

double Random::unit() { return double(next_u64() >> 11) * 0x1.0p-53; }

int Random::irandom(int n) {
  if (n < 1) return 0;
  // Rejection keeps every value equally likely.
  const uint64_t range = uint64_t(n) + 1;
  // A multiple of range: for n = 2, range is 3 and only UINT64_MAX is drawn again.
  const uint64_t limit = UINT64_MAX - UINT64_MAX % range;
  uint64_t v;
  do v = next_u64(); while (v >= limit);
  return int(v % range);
}

double Random::random_range(double a, double b) { return a + (b - a) * unit(); }

}  // namespace mc
