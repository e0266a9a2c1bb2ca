#include "menus/settings.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "economy/store.h"
#include "menus/credits.h"
#include "save/save_defaults.h"
#include "text/text.h"
#include "ui/depths.h"

namespace mc {

namespace {

// Over the game-over screen (-100), at the depth of the other screens opened from it.
constexpr int kSettingsDepth = depths::kScreen;
constexpr ScreenSpec kSpec{.depth = kSettingsDepth, .tint = Tint::blue, .back = &kBackButtonWideRow};

constexpr int kRestoreTimer = 0;


constexpr std::string_view kSprSoundOn = "spr_button_mute";
constexpr std::string_view kSprSoundOff = "spr_button_muted";
constexpr std::string_view kSprAlertsOn = "spr_button_alerts";
constexpr std::string_view kSprAlertsOff = "spr_button_alerts_off";

// The faces change with the setting; the overlay frames always come from the row's own
// sprite (see draw_button).
constexpr ButtonRow kSoundRow{.sprite = kSprSoundOn};
constexpr ButtonRow kRestoreRow{.sprite = "spr_button_restore"};
constexpr ButtonRow kAlertsRow{.sprite = kSprAlertsOn};
constexpr ButtonRow kCreditsRow{.sprite = "spr_button_credits"};

// Both rows sit this much higher than their base places; the tops below include it.
constexpr double kAddY = 50;
constexpr double kLeftColumn = 165, kRightColumn = 375;  // centres, from the view's left
constexpr double kTopRowTop = -80 - kAddY;               // from the view's centre
constexpr double kBottomRowTop = 100 - kAddY;

// Where each button sits. A row's area is as tall as its first button's picture is wide,
// so the square buttons fill it exactly.
struct Place {
  double centre_from_left, top_from_centre;
  std::string_view row_sprite;  // the first button of the row, which sizes its height
};
constexpr Place kSoundPlace{kLeftColumn, kTopRowTop, kSprSoundOn};
constexpr Place kRestorePlace{kRightColumn, kTopRowTop, kSprSoundOn};
constexpr Place kAlertsPlace{kLeftColumn, kBottomRowTop, kSprAlertsOn};
constexpr Place kCreditsPlace{kRightColumn, kBottomRowTop, kSprAlertsOn};

struct Label {
  std::string_view text;
  double from_left, from_centre;
};
constexpr auto kLabels = std::to_array<Label>({
    {"MUTE", 115, -30},
    {"RESTORE", 290, -30},
    {"PURCHASES", 270, -5},
    {"ALERTS", 90, 150},
    {"CREDITS", 290, 150},
});

// The message, centred by counting its letters (centring_width), nudged right.
constexpr double kMessageTop = -170;
constexpr double kMessageNudge = 10;


std::string_view face_of(double setting, std::string_view on, std::string_view off) {
  return setting == 0 ? off : on;
}

void place_button(Button& b, World& w, const Place& p, std::string_view face) {
  const View& v = w.view;
  const Sprite& s = w.sprites.get(face);
  const double width = kArtScale * s.w;
  const double height = kArtScale * w.sprites.get(p.row_sprite).w;
  const double left = v.left() + p.centre_from_left - width / 2, top = view_centre_y(v) + p.top_from_centre;
  b.place(left, top, s);
  b.set_area({left, top, left + width, top + height});
}

// The face in its look's frame, then the usual overlays from the row's own sprite.
void draw_button(Draw& d, World& w, const Button& b, std::string_view face) {
  b.draw(d, w.sprites.get(face), w.sprites.get(b.row().sprite));
}

}  // namespace

settings::settings()
    : Screen(kSpec),
      sound_(kSoundRow, sound_index),
      restore_(kRestoreRow, restore_index),
      alerts_(kAlertsRow, alerts_index),
      credits_(kCreditsRow, credits_index) {}

void settings::on_create() {
  sound_face = face_of(dataMap().number(kKeySound), kSprSoundOn, kSprSoundOff);
  alerts_face = face_of(dataMap().number(kKeyAlerts), kSprAlertsOn, kSprAlertsOff);
  layout();
}

// Placed afresh each frame: the view may move under the screen.
void settings::layout() {
  World& w = world();
  place_button(sound_, w, kSoundPlace, sound_face);
  place_button(restore_, w, kRestorePlace, kRestoreRow.sprite);
  place_button(alerts_, w, kAlertsPlace, alerts_face);
  place_button(credits_, w, kCreditsPlace, kCreditsRow.sprite);
}

void settings::every_step() {
  restore_alpha = std::max(0.0, restore_alpha - kMessageFade);
  if (restore_alpha < kMessageFade / 2) restore_alpha = 0;  // 200 steps of 0.005 leave a crumb
}

void settings::screen_step() {
  World& w = world();
  const Input& in = w.input;
  const double tx = w.touch_x(), ty = w.touch_y();
  if (sound_.follow(in, tx, ty)) toggle_sound();
  if (restore_.follow(in, tx, ty)) restore();
  if (alerts_.follow(in, tx, ty)) toggle_alerts();
  if (credits_.follow(in, tx, ty)) open_credits_screen();
}

void settings::toggle_sound() {
  const double on = dataMap().number(kKeySound) == 0 ? 1 : 0;
  dataMap().set(kKeySound, on);
  sound_face = face_of(on, kSprSoundOn, kSprSoundOff);
  game().save.save_dataMap();
  world().audio.set_master(sound_volume(dataMap()));
}

void settings::toggle_alerts() {
  const double on = dataMap().number(kKeyAlerts) == 0 ? 1 : 0;
  dataMap().set(kKeyAlerts, on);
  alerts_face = face_of(on, kSprAlertsOn, kSprAlertsOff);
  game().save.save_dataMap();
}

void settings::restore() {
  World& w = world();
  StoreService* store = w.services.store;
  if (!store || !store->available()) {
    show_message(std::string(kNoStoreConnection));
    return;
  }
  restore_wait = 1;
  if (!w.services.on_ios) {
    // The outcome is known at once but shown when the wait ends, so that an earlier
    // message still fading is not replaced under the player's eyes.
    android_outcome_ = restorepurchases_android(game());
    set_timer(kRestoreTimer, kAndroidRestoreWait);
    return;
  }
  // The store's answers arrive during the wait; boot_social makes each restored cat owned
  // while this screen stands.
  restore_ios_1 = restorepurchases_ios(game());
  store->restore();
  set_timer(kRestoreTimer, kIosRestoreWait);
}

void settings::on_timer(int n) {
  if (n != kRestoreTimer) return;
  if (world().services.on_ios) {
    const bool grew = restorepurchases_ios(game()) > restore_ios_1;
    show_message(std::string(grew ? kRestoreSuccess : kNothingToRestore));
  } else {
    show_message(android_outcome_);
  }
  restore_wait = 0;
}

void settings::show_message(std::string text) {
  restore_string = std::move(text);
  restore_alpha = 1;
}

// The credits screen takes this one's place over the game-over screen, which stays off.
void settings::open_credits_screen() { replace_returning<credits>(); }

void settings::screen_draw(Draw& d) {
  World& w = world();
  const View& v = w.view;
  draw_button(d, w, sound_, sound_face);
  draw_button(d, w, restore_, kRestoreRow.sprite);
  draw_button(d, w, alerts_, alerts_face);
  draw_button(d, w, credits_, kCreditsRow.sprite);
  const Sprite& font = w.sprites.get(kSprFontPanel);
  for (const Label& l : kLabels)
    text_all_on_plate(d, v.left() + l.from_left, view_centre_y(v) + l.from_centre, l.text, font, kPanelLetterPlate,
                      kLetterPlateAlpha);
  if (restore_alpha > 0) {
    const double alpha = d.alpha;
    d.alpha = alpha * restore_alpha;
    const double x = std::floor(view_centre_x(v) - centring_width(TextRoutine::text_all, restore_string.size()) / 2) + kMessageNudge;
    text_all_on_plate(d, x, view_centre_y(v) + kMessageTop, restore_string, font, kPanelLetterPlate, kLetterPlateAlpha);
    d.alpha = alpha;
  }
}

void settings::describe(FieldWriter& out) const {
  out.field("sound_face", sound_face);
  out.field("alerts_face", alerts_face);
  out.field("backkey_index", back_look);
  out.field("sound_index", sound_index);
  out.field("restore_index", restore_index);
  out.field("alerts_index", alerts_index);
  out.field("credits_index", credits_index);
  out.field("restore_string", restore_string);
  out.field("restore_alpha", restore_alpha);
  out.field("restore_wait", restore_wait);
  out.field("restore_ios_1", restore_ios_1);
}

}  // namespace mc
