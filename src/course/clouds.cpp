#include "course/clouds.h"

#include <array>

#include "run/wall_creator.h"

namespace mc {

namespace {

constexpr double kCloudSize = 110;
constexpr std::array<double, 12> kCloudDisplace = {60,  70,  80,  90,  100,  150,
                                                   -60, -70, -80, -90, -100, -150};
constexpr std::array<int, 2> kCloudKinds = {1, 2};  // cloudwall_1, cloudwall_2
[[maybe_unused]] constexpr double kCloudPieceOffset = 375;
[[maybe_unused]] constexpr std::array<double, 4> kBackgroundCloudOffset = {50, 100, -150, -100};

}  // namespace

void lay_cloud_row(wall_creator& gen) {
  World& w = gen.world();
  gen.size = kCloudSize;
  gen.displace = w.random.choose(kCloudDisplace);
  gen.cloud_select = w.random.choose(kCloudKinds);
  // Stand-in until the pieces exist.
  lay_ordinary_row(w, gen.x, gen.row_y(), gen.size, gen.displace);
}

}  // namespace mc
