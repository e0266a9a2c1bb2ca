#include "save/save_ranges.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <variant>

#include "platform/number_text.h"
#include "platform/outside_text.h"
#include "save/save_defaults.h"

namespace mc {

namespace {

// Every key of dataMap and achMap that the game reads as a number ("ach_25" comes into
// being with its first write, so it has no fresh-install row but a rule all the same).
constexpr SavedNumberRule kDataMapRules[] = {
    {"character_select", SavedKind::sprite}, {"high_score", SavedKind::count},
    {kKeyCatCoins, SavedKind::count},        {kKeyGiftTime, SavedKind::date_time},
    {kKeyGiftCount, SavedKind::count},       {"iap_price_1", SavedKind::price},
    {"iap_price_2", SavedKind::price},       {"iap_price_3", SavedKind::price},
    {"iap_price_4", SavedKind::price},       {"iap_price_5", SavedKind::price},
    {"iap_price_6", SavedKind::price},       {"1000_coins", SavedKind::flag},
    {kKeySound, SavedKind::flag},            {kKeyAlerts, SavedKind::flag},
    {kKeyUnlockcatCount, SavedKind::count},  {kKeyAdsOff, SavedKind::flag},
    {"furlow_push", SavedKind::flag},
};
constexpr SavedNumberRule kAchMapRules[] = {
    {"achievementlogin", SavedKind::flag}, {"ach_totalclimbs", SavedKind::count},
    {"ach_totalfalls", SavedKind::count},  {"ach_10000", SavedKind::flag},
    {"ach_unlock50", SavedKind::flag},     {"ach_25", SavedKind::flag},
    {"ach_50", SavedKind::flag},           {"ach_100", SavedKind::flag},
    {"ach_150", SavedKind::flag},          {"ach_200", SavedKind::flag},
    {"ach_250", SavedKind::flag},
};

// The fresh-install value of a key: what a value that is no number at all falls back to.
double fresh_default(SaveMap which, std::string_view key, double now) {
  auto from_table = [&](std::span<const KeyDefault> table) {
    for (const KeyDefault& d : table)
      if (d.key == key) return d.from == FreshFrom::now ? now : d.value;
    return 0.0;
  };
  switch (which) {
    case SaveMap::dataMap: return from_table(kDataMapDefaults);
    case SaveMap::achMap: return from_table(kAchMapDefaults);
    case SaveMap::purchaseMap:
    case SaveMap::purchaseMapR: {
      const auto& fresh = which == SaveMap::purchaseMap ? std::span<const int>(kFreshOwnedProducts)
                                                        : std::span<const int>(kFreshReportedProducts);
      for (int p : fresh)
        if (key == product_key(p)) return 1;
      return 0;
    }
  }
  return 0;
}

std::string shown(const Value& v) {
  if (const double* d = std::get_if<double>(&v)) return shortest_number(*d);
  return "a text of " + std::to_string(std::get<std::string>(v).size()) + " bytes";
}

// The value the rule allows in place of `v`: `v` itself when it keeps the rule.
Value sane(SavedKind kind, const Value& v, double fallback) {
  const double* d = std::get_if<double>(&v);
  if (kind == SavedKind::price) {
    if (!d) return bounded_text(std::get<std::string>(v), "", nullptr);
    return *d == 0 ? v : Value(0.0);
  }
  if (!d || !std::isfinite(*d)) return fallback;
  switch (kind) {
    case SavedKind::flag: return *d == 0 || *d == 1 ? v : Value(fallback);
    case SavedKind::sprite: {
      const double whole = std::floor(*d);
      return whole >= kFirstSavedSprite && whole <= kLastSavedSprite ? Value(whole) : Value(fallback);
    }
    case SavedKind::count: return std::clamp(std::floor(*d), 0.0, kMaxSavedCount);
    case SavedKind::date_time: return std::clamp(*d, kEarliestSavedTime, kLatestSavedTime);
    case SavedKind::price: break;  // above
  }
  return v;
}

}  // namespace

std::vector<SavedNumberRule> saved_number_rules(SaveMap which) {
  switch (which) {
    case SaveMap::dataMap: return {std::begin(kDataMapRules), std::end(kDataMapRules)};
    case SaveMap::achMap: return {std::begin(kAchMapRules), std::end(kAchMapRules)};
    case SaveMap::purchaseMap:
    case SaveMap::purchaseMapR: {
      // The product keys are built once and live as long as the program (the rules hold views).
      static const std::vector<std::string> keys = [] {
        std::vector<std::string> k;
        for (int p = 1; p <= kProductCount; ++p) k.push_back(product_key(p));
        return k;
      }();
      std::vector<SavedNumberRule> rules;
      for (const std::string& k : keys) rules.push_back({k, SavedKind::flag});
      return rules;
    }
  }
  return {};
}

int keep_saved_numbers_sane(SaveMap which, ValueMap& map, double now, DevLog* log) {
  int changed = 0;
  for (const SavedNumberRule& rule : saved_number_rules(which)) {
    const Value* v = map.find(rule.key);
    if (!v) continue;
    Value fixed = sane(rule.kind, *v, fresh_default(which, rule.key, now));
    // Compared bit for bit as numbers: NaN never equals itself, and -0 must stay -0's own.
    const double* a = std::get_if<double>(v);
    const double* b = std::get_if<double>(&fixed);
    const bool same = a && b ? std::signbit(*a) == std::signbit(*b) && (*a == *b) : *v == fixed;
    if (same) continue;
    if (log)
      log->write("save: " + std::string(kSaveFileNames[size_t(which)]) + ": \"" + std::string(rule.key) +
                 "\" held " + shown(*v) + ", which no build writes; set to " + shown(fixed));
    map.set(rule.key, std::move(fixed));
    ++changed;
  }
  return changed;
}

}  // namespace mc
