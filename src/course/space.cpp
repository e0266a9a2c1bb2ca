#include "course/space.h"

#include "run/wall_creator.h"

namespace mc {

namespace {

// 150 is listed, -150 is not.
constexpr std::array<double, 7> kSpaceSizes = {200, 240, 180, 160, 200, 180, 150};
constexpr std::array<double, 15> kSpaceDisplace = {60,  70,  80,  90,  100,  150,  200, 210,
                                                   -60, -70, -80, -90, -100, -200, -210};
// 1 a rocket, 2 to 4 a satellite of the slow, middle or fast kind.
constexpr std::array<int, 4> kSatelliteValues = {1, 2, 3, 4};
[[maybe_unused]] constexpr double kRocketOffset = 800;
[[maybe_unused]] constexpr double kSatelliteOffset = 600;

}  // namespace

SpaceGap choose_space_gap(Random& r) {
  const double size = r.choose(kSpaceSizes);
  return {size, r.choose(kSpaceDisplace)};
}

void lay_space_row(wall_creator& gen) {
  World& w = gen.world();
  const SpaceGap gap = choose_space_gap(w.random);
  gen.size = gap.size;
  gen.displace = gap.displace;
  gen.satellite_value = w.random.choose(kSatelliteValues);
  // Stand-in until the pieces exist.
  lay_ordinary_row(w, gen.x, gen.row_y(), gen.size, gen.displace);
}

}  // namespace mc
