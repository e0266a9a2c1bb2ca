/*
 * Turns a finished run's score into saved progress; a run must be booked only once, because each
 * call adds the score and one more fall to the lifetime totals.
 */
#include "results/run_booking.h"

#include "results/achievements.h"
#include "results/banners.h"
#include "save/save_defaults.h"
#include "economy/cat_box.h"
#include "economy/coins.h"

namespace mc {

RunBooking book_run(World& w, Game& g, double score) {
  ValueMap& data = g.save.dataMap;
  RunBooking out;
  const double best = data.number(kKeyHighScore);
  if (score > best) {
    data.set(kKeyHighScore, score);
    out.high_score = score;
    out.new_best = 1;
  } else {
    out.high_score = best;
  }

  ValueMap& ach = g.save.achMap;
  ach.set("ach_totalclimbs", ach.number("ach_totalclimbs") + score);
  ach.set("ach_totalfalls", ach.number("ach_totalfalls") + 1);
  g.save.save_achMap();

  if (GameServices* gs = w.services.game_services; gs && gs->available()) {
    post_run_results(*gs, w.services.on_ios, g.settings.android_game_services, ach, score);
    g.save.save_achMap();
  }

  book_run_coins(w);
  g.save.save_dataMap();
  // Worked out after book_run_coins, so that the run's coins count. It is negative when the
  // balance exceeds the price.
  out.coins_to_go = kCatBoxPrice - data.number(kKeyCatCoins);
  return out;
}

}  // namespace mc
