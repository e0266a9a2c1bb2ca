// The cloud stretch (scores 94 to 143): pairs of cloud ledges of two kinds with a narrow
// gap, each drawn in two layers (the cloud and a front layer that follows it), and a cloud
// of the far background in every row.
//
//   cloudwall_N     the cloud ledge (solid): dragged like a ledge; once below the room it
//                   takes the false mask and hits nothing, and it goes 190 below. The first
//                   kind may carry an ordinary coin, the second never does.
//   cloudwall_N_2   its front layer (scenery): laid by the cloud at its own position, dragged
//                   by the same band so that it takes the same touch; drawn in front of the
//                   cat, so the cat stands in the cloud rather than on it. Goes 50 below.
//   bckcloud_1      the far background cloud (scenery): never dragged, drawn behind the course.
#pragma once
#include <array>
#include <string_view>

#include "core/game.h"
#include "run/drag.h"

namespace mc {

class wall_creator;

// What the two cloud kinds differ in. The cloud picture holds the cloud in frame 0 and
// its front layer in frame 1; both are drawn centred on x, shifted by the offsets here.
struct CloudKind {
  std::string_view picture;  // spr_fcloud_N
  bool carries_coin;         // may lay an ordinary coin above itself
  double cloud_left_shift;   // the cloud's left edge, from centred on x
  double cloud_top_below;    // the cloud's top edge below y - drawn height
  double front_top_below;    // the front layer's top edge below y - drawn height
};
inline constexpr std::array<CloudKind, 2> kCloudKinds = {{
    {"spr_fcloud_1", true, -10, 30, 30},  // cloudwall_1, cloudwall_1_2
    {"spr_fcloud_2", false, 0, 20, 15},   // cloudwall_2, cloudwall_2_2
}};

inline constexpr std::string_view kSprCloudFalseMask = "spr_cloud_false_mask";
inline constexpr std::string_view kSprBackgroundCloud = "spr_bckcloud_1";

// Pixels below the room's bottom edge at which each piece goes.
inline constexpr double kCloudRemoveBelow = 190;
inline constexpr double kCloudFrontRemoveBelow = 50;
inline constexpr double kBackgroundCloudRemoveBelow = 500;

// The front layer of a cloud of kind `Kind`.
template <class T, size_t Kind>
class cloud_front : public draggable<T> {
 public:
  void on_create() override;
  void on_step() override;
  void on_draw(Draw& d) override;
  void describe(FieldWriter& out) const override;

  using draggable<T>::drag;
};

class cloudwall_1_2 : public cloud_front<cloudwall_1_2, 0> {
 public:
  static constexpr std::string_view kName = "cloudwall_1_2";
};
class cloudwall_2_2 : public cloud_front<cloudwall_2_2, 1> {
 public:
  static constexpr std::string_view kName = "cloudwall_2_2";
};

// A cloud ledge of kind `Kind`, which lays its front layer `Front`.
template <class T, class Front, size_t Kind>
class cloud_ledge : public draggable<T> {
 public:
  void on_create() override;
  void on_step() override;
  void on_draw(Draw& d) override;
  void describe(FieldWriter& out) const override;

  using draggable<T>::drag;

 private:
  void maybe_lay_coin();
};

class cloudwall_1 : public cloud_ledge<cloudwall_1, cloudwall_1_2, 0> {
 public:
  static constexpr std::string_view kName = "cloudwall_1";
};
class cloudwall_2 : public cloud_ledge<cloudwall_2, cloudwall_2_2, 1> {
 public:
  static constexpr std::string_view kName = "cloudwall_2";
};

class bckcloud_1 : public GameObject<bckcloud_1> {
 public:
  static constexpr std::string_view kName = "bckcloud_1";

  void on_create() override;
  void on_step() override;
  void on_draw(Draw& d) override;
};

// Lays the generator's next row of this stretch: two cloud ledges of one kind, the
// counted marker and a background cloud.
void lay_cloud_row(wall_creator& gen);

}  // namespace mc
