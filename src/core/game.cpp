/*
 * Writes the shared run and service globals to a field dump, in the order Globals declares them; a
 * new global needs its own line here.
 */
#include "core/game.h"

namespace mc {

void describe_globals(const Globals& g, FieldWriter& out) {
  out.field("climb_count", g.climb_count);
  out.field("paused", g.paused);
  out.field("touch", g.touch);
  out.field("interstitial", g.interstitial);
  out.field("waterfall_index", g.waterfall_index);
  out.field("ad_loaded", g.ad_loaded);
  out.field("reward_loaded", g.reward_loaded);
  out.field("ads_activated", g.ads_activated);
  out.field("iap_activated", g.iap_activated);
}

}  // namespace mc
