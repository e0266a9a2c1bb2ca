/*
 * Keeps the compile-time table of the game's kinds, finds a kind by its name, and tells whether a
 * world holds a running instance of one. A kind is the address of its name constant, so a row
 * pairs the text that scripts or dumps can spell with the pointer that identifies instances. A
 * check made while compiling stops the build when a row's halves disagree or a name repeats, and
 * the lookup by name relies on it. The table is constant, so the functions here can be called in
 * whatever order.
 */
#include "core/kinds.h"

#include <algorithm>
#include <array>

#include "boot/boot.h"
#include "ui/curtains.h"
#include "boot/tembric_boot.h"
#include "cats/catselect.h"
#include "course/cat_coin.h"
#include "course/clouds.h"
#include "course/rainbow.h"
#include "course/space.h"
#include "course/tree.h"
#include "course/waterfall.h"
#include "economy/flying_coins.h"
#include "economy/gift.h"
#include "economy/cat_box.h"
#include "economy/cat_box_reveal.h"
#include "economy/lucky_info.h"
#include "economy/purchase_cat.h"
#include "economy/store.h"
#include "results/leaderboards.h"
#include "menus/credits.h"
#include "menus/settings.h"
#include "results/score_display.h"
#include "run/background.h"
#include "run/camera_bottom.h"
#include "run/gap_markers.h"
#include "run/lesson.h"
#include "run/mastercontrol.h"
#include "run/player.h"
#include "run/scrolls.h"
#include "run/wall.h"
#include "run/wall_creator.h"
#include "platform/world.h"
#include "services/ads.h"

namespace mc {

namespace {

// The length comes from the list itself, so a new kind needs a row here and its header above, with
// no count to keep in step. Both halves of a row must use the same constant: the first gives the
// text, the second the address. A kind left out cannot be found by kind_named, though exists_kind
// still works with its pointer.
constexpr auto kKinds = std::to_array<KindRow>({
    // boot/boot.h
    {boot::kName, &boot::kName},
    // ui/curtains.h
    {goto_start::kName, &goto_start::kName},
    {goto_room::kName, &goto_room::kName},
    // boot/tembric_boot.h
    {tembric_boot::kName, &tembric_boot::kName},
    // cats/catselect.h
    {catselect_mastercontrol::kName, &catselect_mastercontrol::kName},
    // course/cat_coin.h
    {cat_coin::kName, &cat_coin::kName},
    {cat_coin_tree::kName, &cat_coin_tree::kName},
    {cat_coin_sat_1::kName, &cat_coin_sat_1::kName},
    {cat_coin_sat_2::kName, &cat_coin_sat_2::kName},
    {cat_coin_sat_3::kName, &cat_coin_sat_3::kName},
    {coin_pop::kName, &coin_pop::kName},
    // course/clouds.h
    {cloudwall_1_2::kName, &cloudwall_1_2::kName},
    {cloudwall_2_2::kName, &cloudwall_2_2::kName},
    {cloudwall_1::kName, &cloudwall_1::kName},
    {cloudwall_2::kName, &cloudwall_2::kName},
    {bckcloud_1::kName, &bckcloud_1::kName},
    // course/rainbow.h
    {rainbow_left::kName, &rainbow_left::kName},
    {rainbow::kName, &rainbow::kName},
    // course/space.h
    {wall_satellite_1_2::kName, &wall_satellite_1_2::kName},
    {wall_satellite_2_2::kName, &wall_satellite_2_2::kName},
    {wall_satellite_3_2::kName, &wall_satellite_3_2::kName},
    {wall_satellite_1::kName, &wall_satellite_1::kName},
    {wall_satellite_2::kName, &wall_satellite_2::kName},
    {wall_satellite_3::kName, &wall_satellite_3::kName},
    {wall_rocket::kName, &wall_rocket::kName},
    // course/tree.h
    {tree::kName, &tree::kName},
    {branch_left::kName, &branch_left::kName},
    {branch_left_two::kName, &branch_left_two::kName},
    {branch_left_three::kName, &branch_left_three::kName},
    {branch_right::kName, &branch_right::kName},
    {branch_right_two::kName, &branch_right_two::kName},
    {branch_right_three::kName, &branch_right_three::kName},
    // course/waterfall.h
    {wall_waterfall_R::kName, &wall_waterfall_R::kName},
    {wall_waterfall_R_2::kName, &wall_waterfall_R_2::kName},
    {wall_waterfall_L::kName, &wall_waterfall_L::kName},
    {wall_waterfall_L_2::kName, &wall_waterfall_L_2::kName},
    {wall_waterfall_top::kName, &wall_waterfall_top::kName},
    {log::kName, &log::kName},
    {log_top::kName, &log_top::kName},
    {waterfall::kName, &waterfall::kName},
    {waterfall_snd::kName, &waterfall_snd::kName},
    // economy/flying_coins.h
    {catcoin_bigsmall::kName, &catcoin_bigsmall::kName},
    {coindisplay::kName, &coindisplay::kName},
    // economy/gift.h
    {gift::kName, &gift::kName},
    // economy/cat_box.h
    {unlockcat::kName, &unlockcat::kName},
    // economy/cat_box_reveal.h
    {unlockcat_box::kName, &unlockcat_box::kName},
    {unlockcat_figure::kName, &unlockcat_figure::kName},
    // economy/lucky_info.h
    {lucky_info::kName, &lucky_info::kName},
    // economy/purchase_cat.h
    {purchase_cat::kName, &purchase_cat::kName},
    // economy/store.h
    {boot_social::kName, &boot_social::kName},
    // results/leaderboards.h
    {leaderboards::kName, &leaderboards::kName},
    // menus/credits.h
    {credits::kName, &credits::kName},
    {furlow_credit::kName, &furlow_credit::kName},
    // menus/settings.h
    {settings::kName, &settings::kName},
    // results/score_display.h
    {score_display::kName, &score_display::kName},
    {scoredisplayexists::kName, &scoredisplayexists::kName},
    // run/background.h
    {background::kName, &background::kName},
    // run/camera_bottom.h
    {camera_bottom::kName, &camera_bottom::kName},
    // run/gap_markers.h
    {wall_pass::kName, &wall_pass::kName},
    {wall_pass_2::kName, &wall_pass_2::kName},
    // run/lesson.h
    {lesson::kName, &lesson::kName},
    // run/mastercontrol.h
    {mastercontrol::kName, &mastercontrol::kName},
    // run/player.h
    {player::kName, &player::kName},
    {death_flash::kName, &death_flash::kName},
    // run/scrolls.h
    {scroll_120::kName, &scroll_120::kName},
    {scroll_stars::kName, &scroll_stars::kName},
    // run/wall.h
    {wall::kName, &wall::kName},
    // run/wall_creator.h
    {wall_creator::kName, &wall_creator::kName},
    // services/ads.h
    {boot_network::kName, &boot_network::kName},
    {ads_mastercontrol::kName, &ads_mastercontrol::kName},
});

// Each row names its own kind, and each name is registered once.
constexpr bool rows_agree() {
  // Compares a row with those after it only, so a pair is looked at once: with three rows, 0 with
  // 1, 0 with 2, then 1 with 2. The work grows with the square of the row count, but it is the
  // compiler that does it.
  for (size_t i = 0; i < kKinds.size(); ++i) {
    // Follows the pointer and compares texts, which catches a row copied from another with just
    // one half changed.
    if (*kKinds[i].kind != kKinds[i].name) return false;
    for (size_t j = i + 1; j < kKinds.size(); ++j) {
      // Two different constants that hold the same text fail here too; otherwise kind_named would
      // reach the first of them and hide the second.
      if (kKinds[i].name == kKinds[j].name) return false;
    }
  }
  return true;
}
static_assert(rows_agree(), "every kind row names its own kind, once");

}  // namespace

// The span looks into the static table, so it stays valid for the whole program and lists the rows
// in the order above.
std::span<const KindRow> registered_kinds() { return kKinds; }

// The match is exact, letter case included. An unregistered name gives null, which must be checked
// before it is dereferenced; exists_kind takes the null and answers false.
Kind kind_named(std::string_view name) {
  const auto it = std::find_if(kKinds.begin(), kKinds.end(), [name](const KindRow& r) { return r.name == name; });
  // Hands back the pointer stored in the row, not the address of the caller's text, because
  // instances are compared by that pointer.
  return it == kKinds.end() ? nullptr : it->kind;
}

// An instance counts only while it is both alive and active, so one that is switched off is not
// seen. The search ends at the first match.
bool exists_kind(const World& w, Kind k) {
  // Without this, a null from a failed lookup would be compared with the instances' kinds as if it
  // were a kind.
  if (!k) return false;
  return std::any_of(w.instances().begin(), w.instances().end(), [k](const auto& p) {
    // This compares addresses, not texts: equal text at another address is a different kind.
    return p->alive() && p->active() && p->kind() == k;
  });
}

}  // namespace mc
