// The game's one random number generator (xoshiro256**, seeded through splitmix64).
// "Seeded afresh from the clock" asks the runtime for a fresh seed (randomize()): on the
// desktop that comes from the real clock, in a headless run from the run's --seed, so a
// headless run is reproducible.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <span>

namespace mc {

class Random {
 public:
  explicit Random(uint64_t seed = 1) { seed_with(seed); }

  void seed_with(uint64_t seed);
  // Reseeds from the fresh-seed source (see set_fresh_seed_source).
  void randomize();
  // Where randomize() takes its seeds from; by default a counter over the first seed.
  void set_fresh_seed_source(std::function<uint64_t()> source) { fresh_ = std::move(source); }

  // The seed of the last seed_with (or randomize): with it the sequence since then repeats.
  uint64_t last_seed() const { return last_seed_; }

  uint64_t next_u64();
  // A real in [0, 1).
  double unit();
  // A whole number from 0 to n, both ends included (0 when n < 1).
  int irandom(int n);
  // A real from a up to, not including, b.
  double random_range(double a, double b);
  // One entry of the list, each entry equally likely (an entry listed twice weighs double).
  template <class T>
  T choose(std::initializer_list<T> list) {
    return *(list.begin() + irandom(int(list.size()) - 1));
  }
  template <class T>
  T choose(std::span<const T> list) {
    return list[size_t(irandom(int(list.size()) - 1))];
  }
  template <class T, std::size_t N>
  T choose(const std::array<T, N>& list) {
    return choose(std::span<const T>(list));
  }

 private:
  uint64_t s_[4] = {};
  std::function<uint64_t()> fresh_;
  uint64_t base_seed_ = 1;
  uint64_t reseeds_ = 0;
  uint64_t last_seed_ = 1;
};

}  // namespace mc
