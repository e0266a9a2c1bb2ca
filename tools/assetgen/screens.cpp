// Everything on the screens around the run: the logos, the curtain's slide hint, the
// buttons of every screen (both platform variants where the game asks for them), banners,
// panels, the boxes and their animations, the loading icon.
#include <algorithm>
#include <cmath>

#include "cat_art.h"
#include "draw_util.h"
#include "recipes.h"

namespace ag {

namespace {

const std::string kLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz. 1234567890/";

// Text in the 5 x 4 letter font, `scale` times, in colour c; returns the picture. Each
// letter takes its own ink's width and one blank column (a space three columns), so that
// narrow letters ("i", "l", "t") sit in a word as closely as the wide ones.
Img letters(const Ctx& ctx, const std::string& text, Color c, int scale = 1) {
  const SpriteDef* f = ctx.out.find("spr_font_banner");
  constexpr int kSpaceAdvance = 3, kCellW = 5;
  auto ink_of = [&](size_t k, int& left, int& right) {
    left = kCellW;
    right = -1;
    const Img& g = f->frames[k];
    for (int y = 0; y < g.h; ++y)
      for (int x = 0; x < g.w; ++x)
        if (g.solid(x, y)) left = std::min(left, x), right = std::max(right, x);
  };
  auto advance = [&](char ch) {
    const size_t k = kLetters.find(ch);
    if (ch == ' ' || k == std::string::npos || !f) return kSpaceAdvance;
    int left = 0, right = 0;
    ink_of(k, left, right);
    return right < left ? kSpaceAdvance : right - left + 2;
  };
  int w = 0;
  for (char ch : text) w += advance(ch);
  Img out(std::max(1, w - 1), 4);
  int x = 0;
  for (char ch : text) {
    const size_t k = kLetters.find(ch);
    if (k != std::string::npos && f && ch != ' ') {
      int left = 0, right = 0;
      ink_of(k, left, right);
      out.draw(f->frames[k], x - std::min(left, kCellW - 1), 0);
    }
    x += advance(ch);
  }
  out.recolor(c);
  return scale > 1 ? out.scaled(scale, scale) : out;
}

// Digits from the price font (6 x 7 glyphs with their outline), laid 5 apart.
Img price_digits(const Ctx& ctx, const std::string& digits) {
  const SpriteDef* f = ctx.out.find("spr_font_price");
  const std::string layout = "1234567890";
  Img out(int(digits.size()) * 5 + 2, 7);
  int x = 0;
  for (char ch : digits) {
    const size_t k = layout.find(ch);
    if (f && k != std::string::npos) out.draw(f->frames[k], x - (ch == '1' ? 1 : 0), 0);
    x += ch == '1' ? 3 : 5;
  }
  return out;
}

struct Ramp {
  Color hi, mid, dk;
};
Ramp ramp(const Ctx& ctx, const std::string& n) { return {ctx.c(n + "_hi"), ctx.c(n), ctx.c(n + "_dk")}; }

Img centred_on(Img base, const Img& face, int dx = 0, int dy = 0) {
  base.draw(face, (base.w - face.w) / 2 + dx, (base.h - face.h) / 2 + dy);
  return base;
}

// A rounded, raised button: face colour, a light top edge and a dark lip below; pressed,
// it sinks by one pixel and loses its lip.
Img button_body(const Ctx& ctx, int w, int h, const Ramp& r, bool pressed) {
  Img b(w, h);
  const int top = pressed ? 1 : 0;
  for (int y = top; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const bool corner = (x == 0 || x == w - 1) && (y == top || y == h - 1);
      if (corner) continue;
      b.set(x, y, ctx.c("outline"));
    }
  for (int y = top + 1; y < h - 1; ++y)
    for (int x = 1; x < w - 1; ++x) {
      Color c = r.mid;
      if (y == top + 1) c = r.hi;
      if (!pressed && y >= h - 3) c = r.dk;
      if (pressed && y == h - 2) c = r.dk;
      b.set(x, y, c);
    }
  return b;
}

// Frames 0 (up) and 1 (held) with the face, then the gloss (drawn at 30 %) and the soft
// shadow (drawn at 20 %) that the game lays over every button.
std::vector<Img> button(const Ctx& ctx, int w, int h, const std::string& colour, const Img& face) {
  const Ramp r = ramp(ctx, colour);
  Img up = centred_on(button_body(ctx, w, h, r, false), face, 0, -1);
  Img down = centred_on(button_body(ctx, w, h, r, true), face, 0, 0);
  Img gloss(w, h), shade(w, h);
  for (int y = 2; y < h / 2; ++y)
    for (int x = 2; x < w - 2; ++x) gloss.set(x, y, ctx.c("highlight"));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (up.solid(x, y) && (y >= h - 2 || x == 0 || x == w - 1)) shade.set(x, y, ctx.c("outline"));
  return {up, down, gloss, shade};
}

Img with_label(const Ctx& ctx, const Img& icon, const std::string& text, int gap = 2) {
  const Img t = letters(ctx, text, ctx.c("white"));
  Img tt(t.w + 2, t.h + 2);
  tt.draw(t, 1, 1);
  tt.outline(ctx.c("outline"));
  Img out(icon.w + gap + tt.w, std::max(icon.h, tt.h));
  out.draw(icon, 0, (out.h - icon.h) / 2);
  out.draw(tt, icon.w + gap, (out.h - tt.h) / 2);
  return out;
}

Img label(const Ctx& ctx, const std::string& text, int scale = 1, const char* col = "white") {
  const Img t = letters(ctx, text, ctx.c(col), scale);
  Img tt(t.w + 2, t.h + 2);
  tt.draw(t, 1, 1);
  tt.outline(ctx.c("outline"));
  return tt;
}

void add(Ctx& ctx, const std::string& name, std::vector<Img> frames, int ox = 0, int oy = 0) {
  Box none;
  ctx.out.sprite(name, std::move(frames), ox, oy, &none);
}

// ---- logos -----------------------------------------------------------------------------
// A word in the bubble letters, recoloured gold to orange (outline and shadow kept).
Img bubble_word(const Ctx& ctx, const std::string& word) {
  const SpriteDef* f = ctx.out.find("spr_font_bubble");
  const std::string layout = "abcdefghijklmnopqrstuvwxyz? /";
  Img out(int(word.size()) * 8 + 2, 15);
  if (!f) return out;
  const Color white = ctx.c("font_white"), cream = ctx.c("font_cream");
  for (size_t i = 0; i < word.size(); ++i) {
    Img g = f->frames[layout.find(word[i])];
    for (Color& c : g.px) {
      if (c == white) c = ctx.c("gold_hi");
      else if (c == cream) c = ctx.c("autumn_orange");
    }
    out.draw(g, int(i) * 8, 0);
  }
  return out;
}

// The title, "meow" over "climb", with a cat peeking over it (at its right end, or over
// its middle); `scale` 2 for the curtain.
Img game_logo(const Ctx& ctx, int scale, bool cat_in_middle = false) {
  const Img meow = bubble_word(ctx, "meow"), climb = bubble_word(ctx, "climb");
  const int w = climb.w + 4, h = meow.h + climb.h + 6;
  Img logo(w, h);
  logo.draw(meow, (w - meow.w) / 2 - 3, 6);
  logo.draw(climb, (w - climb.w) / 2, 6 + meow.h - 2);
  const CatLook cat{"ginger", "tabby", "ginger_dk", "pointy", "green", "none", "-", 3};
  logo.draw(draw_cat(ctx, cat, 4).crop(0, 0, 20, 11), cat_in_middle ? (w - 20) / 2 : w - 19, 0);
  return scale > 1 ? logo.scaled(scale, scale) : logo;
}

// The curtain draws the slide hint first and this logo over it, the logo centred 41 above
// the view's middle and the hint's top 41 below it (5 x 22 high). So that the hint shows,
// the lettering stands in the logo's upper part, above the hint's band, and the rest of the
// picture is clear: with a picture h rows high (at 5x), its rows from 27 / 5 + h / 2 on lie
// in that band.
constexpr int kCurtainHintDrop = 41;
constexpr int kSlideW = 80, kSlideH = 22;  // the slide hint's frame
Img curtain_logo(const Ctx& ctx) {
  // The cat peeks over the middle, where the run's score "0" stands behind the curtain.
  const Img art = game_logo(ctx, 2, true);
  int used = 0;  // rows down to the last inked one
  for (int y = 0; y < art.h; ++y)
    for (int x = 0; x < art.w; ++x)
      if (art.solid(x, y)) used = y + 1;
  // Every inked row ends above the band: 5 * used <= 2 * 41 - 5 * 22 / 2 + 5 * h / 2.
  const int band_from_centre = 2 * kCurtainHintDrop - 5 * kSlideH / 2;
  int h = used + used % 2;
  while (5 * used > band_from_centre + 5 * h / 2) h += 2;
  Img logo(art.w, h);
  logo.draw(art.crop(0, 0, art.w, used), 0, 0);
  return logo;
}

void make_logos(Ctx& ctx) {
  const Img big = curtain_logo(ctx);
  // Drawn with its left edge at centre - 2.5 w + 1 and its top 41 above centred.
  add(ctx, "spr_goto_logo", {big}, big.w / 2, big.h / 2 + 8);
  add(ctx, "spr_logo", {game_logo(ctx, 1)}, 0, 0);
  // The maker's logo: a paw in a badge and the maker's name.
  Img still(44, 30);
  still.ellipse(21.5, 11, 10, 10, ctx.c("outline"));
  still.ellipse(21.5, 11, 9, 9, ctx.c("btn_orange"));
  still.ellipse(21.5, 10, 7, 7, ctx.c("btn_orange_hi"));
  const Img paw = ctx.grid("icon_paw").scaled(2, 2);
  still.draw(paw, 22 - paw.w / 2, 11 - paw.h / 2);
  const Img name = label(ctx, "TEMBRIC", 1);
  still.draw(name, (still.w - name.w) / 2, 23);
  add(ctx, "spr_maker_logo", {still}, still.w / 2, still.h / 2);
  // Animation: the badge's pixels appear along a diagonal sweep over 33 frames. The sweep
  // runs over the inked pixels only, so the very first frame of the splash (the first
  // picture the player sees) already shows the sweep's first pixels, and frame 31 the whole.
  constexpr int kAnimFrames = 33;
  auto sweep = [](int x, int y) { return x + y * 1.3 + ((x * 7 + y * 13) % 5); };
  double first = 1e9, last = -1e9;
  for (int y = 0; y < still.h; ++y)
    for (int x = 0; x < still.w; ++x)
      if (still.solid(x, y)) {
        first = std::min(first, sweep(x, y));
        last = std::max(last, sweep(x, y));
      }
  std::vector<Img> anim;
  for (int k = 0; k < kAnimFrames; ++k) {
    Img f(still.w, still.h);
    for (int y = 0; y < still.h; ++y)
      for (int x = 0; x < still.w; ++x) {
        const double order = (sweep(x, y) - first) / std::max(last - first, 1.0);
        if (order * (kAnimFrames - 2) <= k + 1) f.set(x, y, still.at(x, y));
      }
    anim.push_back(f);
  }
  add(ctx, "spr_maker_logo_anim", anim, still.w / 2, still.h / 2);
  // On the credits screen: the paw and the maker's whole name, as wide as the name needs.
  const Img maker = label(ctx, "TEMBRIC GAMES", 1);
  Img credits(12 + maker.w + 2, 14);
  credits.draw(ctx.grid("icon_paw"), 2, 3);
  credits.draw(maker, 12, 4);
  add(ctx, "spr_maker_logo_credits", {credits}, credits.w / 2, 0);
  // The credits screen's game logo: both words on one line, low enough (15 rows) for the
  // room between the maker's logo and "MADE WITH" (the curtain's logo is far taller).
  add(ctx, "spr_logo_credits", {bubble_word(ctx, "meow climb")}, 0, 0);
  // The credit line along the view's bottom: a band the view's width, each line inside it.
  Img line(108, 16);
  line.rect(0, 0, 108, 16, fade(ctx.c("outline"), 0.6));
  const Img l1 = label(ctx, "Art sound and code", 1), l2 = label(ctx, "by Tembric Games", 1);
  line.draw(l1, (108 - l1.w) / 2, 1);
  line.draw(l2, (108 - l2.w) / 2, 8);
  add(ctx, "spr_credit_line", {line}, 54, 16);
  // The partner's logo and information picture.
  Img fl = letters(ctx, "FURLOW", ctx.c("btn_pink_hi"), 2);
  Img flogo(fl.w + 12, fl.h + 6);
  flogo.draw(fl, 10, 3);
  flogo.draw(ctx.grid("icon_heart"), 1, 3);
  flogo.outline(ctx.c("outline"));
  add(ctx, "spr_furlow_logo", {flogo}, 0, 0);
  Img info(104, 40);
  info.rect(1, 1, 102, 38, ctx.c("btn_pink_hi"));
  info.rect(1, 1, 102, 2, ctx.c("white"));
  const char* lines[] = {"The Furlow cats are", "twelve fluffy friends", "from our partner.", "Collect them all"};
  for (int i = 0; i < 4; ++i) {
    const Img t = letters(ctx, lines[i], ctx.c("font_ink"));
    info.draw(t, (104 - t.w) / 2, 6 + i * 8);
  }
  info.outline(ctx.c("outline"));
  add(ctx, "spr_furlow_info", {info}, 0, 0);
}

// ---- buttons ---------------------------------------------------------------------------
void make_buttons(Ctx& ctx) {
  auto icon = [&](const char* n) { return ctx.grid(n); };
  add(ctx, "spr_button_back", button(ctx, 17, 17, "btn_teal", icon("icon_back")));
  add(ctx, "spr_button_mute", button(ctx, 20, 20, "btn_blue", icon("icon_speaker")));
  add(ctx, "spr_button_muted", button(ctx, 20, 20, "btn_grey", icon("icon_speaker_off")));
  add(ctx, "spr_button_alerts", button(ctx, 20, 20, "btn_yellow", icon("icon_bell")));
  add(ctx, "spr_button_alerts_off", button(ctx, 20, 20, "btn_grey", icon("icon_bell_off")));
  add(ctx, "spr_button_restore", button(ctx, 20, 20, "btn_green", icon("icon_restore")));
  add(ctx, "spr_button_credits", button(ctx, 20, 20, "btn_pink", icon("icon_star")));
  add(ctx, "spr_button_tinycredits", button(ctx, 17, 17, "btn_pink", icon("icon_heart")));
  // Cat select share: normal, pressed, disabled, then the two overlays.
  for (auto [name, ic] : {std::pair{"spr_button_catselect_share", "icon_share_ios"},
                          {"spr_button_catselect_share_android", "icon_share_android"}}) {
    auto f = button(ctx, 17, 17, "btn_orange", icon(ic));
    Img off = button(ctx, 17, 17, "btn_grey", icon(ic))[0];
    add(ctx, name, {f[0], f[1], off, f[2], f[3]});
  }
  add(ctx, "spr_button_smallshare", button(ctx, 22, 22, "btn_orange", icon("icon_share_ios")));
  add(ctx, "spr_button_smallshare_android", button(ctx, 22, 22, "btn_orange", icon("icon_share_android")));
  // Cat select bottom faces (the price is written over the blank one by the game).
  add(ctx, "spr_catselectbutton_play", button(ctx, 36, 22, "btn_green", with_label(ctx, icon("icon_paw"), "PLAY")));
  add(ctx, "spr_catselectbutton_lucky", button(ctx, 36, 22, "btn_yellow", with_label(ctx, icon("icon_clover"), "LUCKY")));
  add(ctx, "spr_catselectbutton_blank", button(ctx, 36, 22, "btn_orange", Img(1, 1)));
  add(ctx, "spr_catselectbutton_offline", button(ctx, 36, 22, "btn_grey", icon("icon_cloud_off")));
  // Cat box buttons.
  const Img coin = ctx.grid("coin_glyph");
  add(ctx, "spr_100coins", button(ctx, 40, 22, "btn_green", with_label(ctx, coin, "100", 1)));
  {
    Img face(coin.w + 17, 10);
    face.draw(coin, 0, 0);
    face.draw(price_digits(ctx, "100"), coin.w + 1, 2);
    auto en = button(ctx, 28, 22, "btn_green", face);
    auto lit = button(ctx, 28, 22, "btn_green_hi_lit", face);
    auto off = button(ctx, 28, 22, "btn_grey", face);
    add(ctx, "spr_100coins_smaller", {en[0], lit[0], en[1], lit[1], off[0], en[2], en[3]});
  }
  // Game-over banner buttons: up, up lit, held, held lit.
  auto banner_button = [&](const char* name, const char* colour, const Img& face) {
    auto b = button(ctx, 30, 14, colour, face);
    auto lit = button(ctx, 30, 14, (std::string(colour) + "_hi_lit").c_str(), face);
    add(ctx, name, {b[0], lit[0], b[1], lit[1]});
  };
  banner_button("spr_button_gift", "btn_green", with_label(ctx, icon("icon_gift"), "OPEN"));
  banner_button("spr_videoad", "btn_blue", with_label(ctx, icon("icon_play"), "PLAY"));
  banner_button("spr_button_winprize", "btn_green", with_label(ctx, icon("icon_box"), "OPEN"));
  banner_button("spr_button_smallinfo", "btn_blue", with_label(ctx, icon("icon_info"), "INFO"));
  add(ctx, "spr_button_biggift", button(ctx, 44, 22, "btn_green", with_label(ctx, icon("icon_gift"), "OPEN")));
  add(ctx, "spr_button_done", button(ctx, 44, 22, "btn_blue", with_label(ctx, icon("icon_check"), "DONE")));
  // Leaderboards screen.
  add(ctx, "spr_button_signin", button(ctx, 32, 13, "btn_green", with_label(ctx, icon("icon_person"), "SIGN IN")));
  add(ctx, "spr_button_leaderboard", button(ctx, 15, 13, "btn_blue", icon("icon_bars")));
  add(ctx, "spr_button_achievement", button(ctx, 15, 13, "btn_yellow", icon("icon_medal")));
  {
    // The game services' sign, not a button: the bare symbol in a soft
    // ring on the top band, with none of the buttons' raised face, rim or shade.
    auto emblem = [&](const char* symbol) {
      Img e(15, 15);
      const Img big = icon(symbol);
      for (int y = 0; y < 15; ++y)
        for (int x = 0; x < 15; ++x) {
          const double d = std::hypot(x - 7.0, y - 7.0);
          if (d <= 7.2) e.set(x, y, fade(ctx.c("white"), d > 6.2 ? 0.55 : 0.18));
        }
      e.draw(big, (15 - big.w) / 2, (15 - big.h) / 2);
      return e;
    };
    add(ctx, "spr_icon_store", {emblem("icon_trophy"), emblem("icon_gamepad")});
  }
  add(ctx, "spr_button_www", button(ctx, 40, 14, "btn_blue", with_label(ctx, icon("icon_globe"), "VISIT")));
  add(ctx, "spr_furlow_www", button(ctx, 40, 14, "btn_pink", with_label(ctx, icon("icon_globe"), "VISIT")));
}

// The game-over strip: cat select and share on top, settings and leaderboards below, the
// big play button on the right. Frame 0 nothing pressed, 1-5 that button pressed (1 play,
// 2 cat select, 3 share, 4 settings, 5 leaderboards), 6 and 7 the overlays.
void make_gameover_strip(Ctx& ctx, const std::string& name, bool ios) {
  struct Cell {
    int x, y, w, h;
    const char* colour;
    const char* icon;
    const char* text;
  };
  const Cell cells[5] = {
      {41, 0, 39, 35, "btn_green", "icon_play", "PLAY"},
      {0, 0, 20, 16, "btn_orange", "icon_paw", ""},
      {21, 0, 20, 16, "btn_orange", ios ? "icon_share_ios" : "icon_share_android", ""},
      {0, 17, 20, 18, "btn_blue", "icon_gear", ""},
      {21, 17, 20, 18, "btn_blue", ios ? "icon_trophy" : "icon_gamepad", ""},
  };
  std::vector<Img> frames;
  Img gloss(80, 35), shade(80, 35);
  for (int pressed = 0; pressed <= 5; ++pressed) {
    Img f(80, 35);
    for (int i = 0; i < 5; ++i) {
      const Cell& c = cells[i];
      Img face = ctx.grid(c.icon);
      if (*c.text) face = with_label(ctx, ctx.grid(c.icon).scaled(2, 2), c.text, 3);
      auto b = button(ctx, c.w, c.h, c.colour, face);
      f.draw(b[pressed == i + 1 ? 1 : 0], c.x, c.y);
      if (pressed == 0) {
        gloss.draw(b[2], c.x, c.y);
        shade.draw(b[3], c.x, c.y);
      }
    }
    frames.push_back(f);
  }
  frames.push_back(gloss);
  frames.push_back(shade);
  add(ctx, name, std::move(frames));
}

// ---- screens' pictures -----------------------------------------------------------------
void make_panels(Ctx& ctx) {
  {  // loading icon: eight dots, the bright one going round
    std::vector<Img> frames;
    for (int k = 0; k < 8; ++k) {
      Img f(16, 16);
      for (int i = 0; i < 8; ++i) {
        const double a = i * M_PI / 4;
        const int x = int(std::lround(7.5 + 5.5 * std::cos(a) - 0.5)), y = int(std::lround(7.5 + 5.5 * std::sin(a) - 0.5));
        const int age = (k - i + 8) % 8;
        const Color c = age == 0 ? ctx.c("white") : age < 3 ? ctx.c("cloud_shade") : ctx.c("btn_grey");
        f.rect(x, y, 2, 2, c);
      }
      f.outline(ctx.c("outline"));
      frames.push_back(f);
    }
    add(ctx, "spr_loadicon", frames, 8, 8);
  }
  {  // new best: a ribbon that wobbles and flashes. The picture's top is drawn 85 below
     // the top of the run score's cell, whose shadow ends 15 lower (3 rows): the ribbon, also
     // wobbled up a row, starts two rows below that, so the score stands clear of it.
    constexpr int kRibbonTop = 6;
    std::vector<Img> frames;
    for (int k = 0; k < 8; ++k) {
      Img f(60, 18);
      const int dy = (k % 4 == 1) ? -1 : (k % 4 == 3) ? 1 : 0;
      const Img t = label(ctx, "NEW BEST", 1, k % 2 ? "gold_hi" : "white");
      Img rib(t.w + 6, t.h + 2);
      rib.rect(0, 0, rib.w, rib.h, ctx.c("btn_red"));
      rib.rect(0, rib.h - 2, rib.w, 2, ctx.c("btn_red_dk"));
      rib.draw(t, 3, 1);
      rib.outline(ctx.c("outline"));
      f.draw(rib, (60 - rib.w) / 2, kRibbonTop + dy);
      f.set(2 + k % 3, kRibbonTop + 2, ctx.c("gold_hi"));
      f.set(57 - k % 3, kRibbonTop + 6, ctx.c("gold_hi"));
      frames.push_back(f);
    }
    add(ctx, "spr_highscore_shake", frames, 30, 0);
  }
  {  // the select screen's group ribbon
    Img r(64, 17), hl(64, 17);
    for (int y = 0; y < 17; ++y)
      for (int x = 0; x < 64; ++x) {
        const int notch = std::abs(y - 8);
        if (x > 63 - (8 - notch) / 2 - 4 && x > 56) continue;
        r.set(x, y, ctx.c(y < 2 ? "btn_red_hi" : y > 14 ? "btn_red_dk" : "btn_red"));
        if (y >= 2 && y < 5) hl.set(x, y, ctx.c("white"));
      }
    r.outline(ctx.c("outline"));
    add(ctx, "spr_banner_red", {r, hl});
  }
  {  // the card backdrop: the bottom of the sky, the mountain and a strip of grass
    Img b(108, 192);
    const SpriteDef* sky = ctx.out.find("spr_bck_autumn");
    const SpriteDef* m = ctx.out.find("spr_mountain");
    if (sky) b.draw(sky->frames[0], 0, 192 - sky->frames[0].h + 40);
    if (m) b.draw(m->frames[0], 0, 192 - m->frames[0].h);
    add(ctx, "spr_bck_1", {b});
  }
  {  // lucky panel: a golden card; frame 1 a glow (60 %), frame 2 a sheen (30 %)
    const int w = 104, h = 112;
    Img p(w, h), glow(w, h), sheen(w, h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const bool corner = (x < 2 || x >= w - 2) && (y < 2 || y >= h - 2);
        if (corner) continue;
        p.set(x, y, ctx.c(y < 3 ? "gold_hi" : y > h - 4 ? "gold_dark" : "gold"));
        if (x > 3 && x < w - 4 && y > 3 && y < h - 4) glow.set(x, y, ctx.c(y < 12 ? "white" : "gold_hi"));
        if ((x + y) % 14 < 3) sheen.set(x, y, ctx.c("white"));
      }
    p.outline(ctx.c("outline"));
    add(ctx, "spr_bck_info", {p, glow, sheen}, w / 2, h / 2);
  }
  {  // the gift amounts, one frame a tier: 80, 60, 40, 20
    std::vector<Img> frames;
    const SpriteDef* f = ctx.out.find("spr_font_coins");
    const std::string layout = "*1234567890$";
    for (const char* amount : {"80", "60", "40", "20"}) {
      Img a(50, 20);
      const Img coin = ctx.grid("coin_glyph").scaled(2, 2);
      a.draw(coin, 2, 0);
      int x = 24;
      for (const char* p = amount; *p; ++p) {
        const size_t k = layout.find(*p);
        if (f) a.draw(f->frames[k].scaled(1, 1), x, 5);
        x += 8;
      }
      frames.push_back(a);
    }
    add(ctx, "spr_wincoins", frames, 25, 10);
  }
  {  // sparkles around the amount
    std::vector<Img> frames;
    Rng rng(33);
    std::vector<std::pair<int, int>> spots;
    for (int i = 0; i < 10; ++i) spots.push_back({rng.between(2, 57), rng.between(2, 27)});
    for (int k = 0; k < 10; ++k) {
      Img f(60, 30);
      for (int i = 0; i < 10; ++i) {
        const int phase = (k + i * 3) % 10;
        if (phase > 4) continue;
        auto [x, y] = spots[size_t(i)];
        const int r = phase < 3 ? phase : 4 - phase;
        f.set(x, y, ctx.c("star_hi"));
        for (int d = 1; d <= r; ++d) {
          f.set(x - d, y, ctx.c("gold_hi"));
          f.set(x + d, y, ctx.c("gold_hi"));
          f.set(x, y - d, ctx.c("gold_hi"));
          f.set(x, y + d, ctx.c("gold_hi"));
        }
      }
      frames.push_back(f);
    }
    add(ctx, "spr_wincoins_sparkle", frames, 30, 15);
  }
  {  // star strip tile of the result band
    std::vector<Img> frames;
    for (int k = 0; k < 8; ++k) {
      Img f(20, 24);
      for (auto [x, y, p] : {std::tuple{4, 5, 0}, {14, 12, 3}, {7, 19, 5}, {17, 3, 6}}) {
        const int ph = (k + p) % 8;
        const Color c = ph < 2 ? ctx.c("star_hi") : ph < 4 ? ctx.c("star") : ctx.c("star_dim");
        f.set(x, y, c);
        if (ph < 2) {
          f.set(x - 1, y, ctx.c("star"));
          f.set(x + 1, y, ctx.c("star"));
          f.set(x, y - 1, ctx.c("star"));
          f.set(x, y + 1, ctx.c("star"));
        }
      }
      frames.push_back(f);
    }
    add(ctx, "spr_star_bck", frames);
  }
}

// Gift box: closed, and 13 frames of the lid popping off with a glow.
Img gift_box(const Ctx& ctx, int lid_up, double glow) {
  Img g(32, 40);
  const int base = 39;
  g.rect(4, base - 16, 24, 16, ctx.c("btn_red"));
  g.rect(4, base - 16, 24, 2, ctx.c("btn_red_hi"));
  g.rect(4, base - 3, 24, 3, ctx.c("btn_red_dk"));
  g.rect(14, base - 16, 4, 16, ctx.c("gold"));
  g.rect(14, base - 16, 1, 16, ctx.c("gold_hi"));
  if (glow > 0) g.ellipse(16, base - 18, 10 * glow, 6 * glow, fade(ctx.c("gold_hi"), 0.9));
  const int ly = base - 21 - lid_up;
  g.rect(2, ly, 28, 6, ctx.c("btn_red"));
  g.rect(2, ly, 28, 1, ctx.c("btn_red_hi"));
  g.rect(14, ly, 4, 6, ctx.c("gold"));
  g.ellipse(12, ly - 2, 3, 2, ctx.c("gold"));
  g.ellipse(20, ly - 2, 3, 2, ctx.c("gold"));
  g.set(12, ly - 2, ctx.c("gold_dark"));
  g.set(20, ly - 2, ctx.c("gold_dark"));
  g.outline(ctx.c("outline"));
  return g;
}

// Cat box: a cardboard box with ear flaps that shakes, then pops open; its front face is
// drawn again over the cat that jumps out (spr_box_front frame 1).
Img cat_box(const Ctx& ctx, int shake, int open, bool front_only) {
  Img b(40, 40);
  const int dx = shake;
  const int top = 14;
  if (!front_only) {
    // back flaps
    const int lift = open * 2;
    b.rect(6 + dx, top - 4 - lift, 12, 5, ctx.c("wood"));
    b.rect(22 + dx, top - 4 - lift, 12, 5, ctx.c("wood"));
    b.set(6 + dx, top - 5 - lift, ctx.c("wood_hi"));
    b.set(33 + dx, top - 5 - lift, ctx.c("wood_hi"));
  }
  b.rect(4 + dx, top, 32, 24, ctx.c("wood_hi"));
  b.rect(4 + dx, top + 18, 32, 6, ctx.c("wood"));
  b.rect(4 + dx, top, 32, 2, ctx.c("coat_cream"));
  // A paw print stamped on the front.
  const Img paw = ctx.grid("icon_paw");
  Img stamp = paw;
  stamp.recolor(ctx.c("wood_mid"));
  b.draw(stamp, 16 + dx, top + 8);
  if (!front_only && open == 0) {
    b.rect(4 + dx, top - 1, 32, 2, ctx.c("wood_mid"));
  }
  b.outline(ctx.c("outline"));
  return b;
}

void make_boxes(Ctx& ctx) {
  add(ctx, "spr_giftbox_1", {gift_box(ctx, 0, 0)}, 16, 20);
  std::vector<Img> opening;
  for (int k = 0; k < 13; ++k) {
    const int shake = k < 6 ? (k % 2 ? 1 : -1) : 0;
    Img f = gift_box(ctx, k < 6 ? 0 : (k - 5) * 2, k < 6 ? 0 : std::min(1.0, (k - 5) / 5.0));
    Img moved(32, 40);
    moved.draw(f, shake, 0);
    opening.push_back(moved);
  }
  add(ctx, "spr_giftboxopen_1", opening, 16, 20);
  std::vector<Img> box;
  for (int k = 0; k < 15; ++k) {
    const int shake = k < 10 ? ((k % 4 == 1) ? 2 : (k % 4 == 3) ? -2 : 0) : 0;
    box.push_back(cat_box(ctx, shake, k < 10 ? 0 : k - 9, false));
  }
  add(ctx, "spr_box", box, 20, 20);
  add(ctx, "spr_box_front", {cat_box(ctx, 0, 0, true), cat_box(ctx, 0, 5, true)}, 20, 20);
}

// The slide hint under the curtain logo: a row of two ledges with the gap between them,
// a finger holding the left one and sliding the whole row from side to side, and a bold
// double arrow at each end (the one ahead of the motion bright). 80 pixels wide, 400 at 5x,
// it spans most of the logo's width just below the lettering. The waiting cat bounces up
// to the row's height in the middle of the view: the gap stays wider than the cat however
// far the row swings, so the cat rises through the gap as it does through a row's in play,
// never through a ledge.
Img slide_ledge(const Ctx& ctx, int w) {
  Img l(w, 6);
  l.rect(0, 0, w, 3, ctx.c("grass"));
  l.rect(0, 0, w, 1, ctx.c("grass_hi"));
  l.rect(1, 3, w - 2, 3, ctx.c("dirt"));
  l.rect(3, 4, 2, 1, ctx.c("grass"));
  l.rect(w - 7, 4, 2, 1, ctx.c("grass"));
  return l;
}

// A chevron pointing left (s = -1) or right (s = 1), 4 wide and 7 high, its tip at x.
void chevron(Img& f, int x, int y, int s, Color c) {
  for (int i = 0; i < 4; ++i) {
    f.set(x - s * i, y + 3 - i, c);
    f.set(x - s * i, y + 3 + i, c);
    f.set(x - s * i - s, y + 3 - i, c);
    f.set(x - s * i - s, y + 3 + i, c);
  }
}

void make_slide(Ctx& ctx) {
  constexpr int kCatW = 16;  // the widest cat's picture
  constexpr int kLedgeW = 14, kSwing = 3, kGap = kCatW + 2 * kSwing + 2, kRowY = 14, kFrames = 8;
  const Img ledge = slide_ledge(ctx, kLedgeW);
  const int row_left = (kSlideW - (2 * kLedgeW + kGap)) / 2;
  std::vector<Img> frames;
  for (int k = 0; k < kFrames; ++k) {
    Img f(kSlideW, kSlideH);
    const int off = int(std::lround(kSwing * std::sin(k * 2 * M_PI / kFrames)));
    Img row(kSlideW, kSlideH);
    row.draw(ledge, row_left + off, kRowY);
    row.draw(ledge, row_left + kLedgeW + kGap + off, kRowY);
    // the finger on the left ledge, pressing down
    const int fx = row_left + kLedgeW / 2 - 1 + off;
    row.rect(fx, 2, 3, 9, ctx.c("coat_peach_hi"));
    row.rect(fx + 3, 6, 2, 5, ctx.c("coat_peach"));
    row.rect(fx - 2, 7, 2, 4, ctx.c("coat_peach"));
    row.rect(fx - 1, 10, 7, 3, ctx.c("coat_peach_hi"));
    row.rect(fx, 2, 3, 1, ctx.c("white"));  // the nail
    row.outline(ctx.c("outline"));
    f.draw(row, 0, 0);
    // the double arrows, the one ahead of the motion bright
    Img arrows(kSlideW, kSlideH);
    const int ay = kRowY - 1;
    for (int s : {-1, 1}) {
      const int tip = s < 0 ? 2 : kSlideW - 3;
      const bool ahead = (s > 0) == (std::cos(k * 2 * M_PI / kFrames) > 0);
      const Color c = ahead ? ctx.c("white") : ctx.c("cloud_shade");
      chevron(arrows, tip, ay, s, c);
      chevron(arrows, tip - s * 4, ay, s, c);
    }
    arrows.outline(ctx.c("outline"));
    f.draw(arrows, 0, 0);
    frames.push_back(f);
  }
  add(ctx, "spr_slide", frames, kSlideW / 2, 3);
}

}  // namespace

void make_screens(Ctx& ctx) {
  ctx.out.set_section("logos");
  make_logos(ctx);
  make_slide(ctx);
  ctx.out.set_section("buttons");
  make_buttons(ctx);
  make_gameover_strip(ctx, "spr_gameover_buttons_ios", true);
  make_gameover_strip(ctx, "spr_gameover_buttons", false);
  ctx.out.set_section("screens");
  make_panels(ctx);
  make_boxes(ctx);
}

}  // namespace ag
