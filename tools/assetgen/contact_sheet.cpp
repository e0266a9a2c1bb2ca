// Review pictures. Labels use the game's own banner letters; names are written with blanks
// for underscores since the letter font has no "_".
#include "contact_sheet.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>

#include "platform/png_io.h"
#include "rng.h"

namespace ag {

namespace {

constexpr int kSheetWidth = 1400;  // native pixels before scaling
constexpr int kGap = 6;
const Color kBackA{84, 88, 120, 255}, kBackB{92, 96, 130, 255};

// A letter's position here is its frame number in the font: 'A' is 0, 'a' 26, '.' 52, the blank 53
// and '1' 54. The font's frames must keep this order.
const std::string kLetters =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz. 1234567890/";

// Advances in native pixels; label() and label_width() share them, so measured and drawn widths
// agree.
int label_advance(char ch) { return (ch == 'i' || ch == 'l') ? 2 : (ch == 'm' || ch == 'w') ? 6 : 5; }

// Draws text with the 5 x 4 banner letters at (x, y); returns the width used.
int label(Img& dst, const AssetSet& set, int x, int y, const std::string& text,
          const std::string& font = "spr_font_banner") {
  // Without the font nothing is drawn and the width is 0, so the sheets can still be written.
  const SpriteDef* f = set.find(font);
  if (!f) return 0;
  int cx = x;
  for (char ch : text) {
    const size_t k = kLetters.find(ch == '_' ? ' ' : ch);
    // Characters outside the font take no room; label_width() skips the same ones.
    if (k == std::string::npos) continue;
    dst.draw(f->frames[k], cx, y);
    cx += label_advance(ch);
  }
  return cx - x;
}

// The width label() gives a text.
int label_width(const std::string& text) {
  int w = 0;
  for (char ch : text)
    if (kLetters.find(ch == '_' ? ' ' : ch) != std::string::npos) w += label_advance(ch);
  return w;
}

// A text cut into lines no wider than `width`, at blanks where it can be, else anywhere.
std::vector<std::string> wrap_label(const std::string& text, int width) {
  // Starting with one empty line keeps lines.back() valid, and an empty text gives one empty line.
  std::vector<std::string> lines(1);
  std::string word;
  auto place = [&](const std::string& w) {
    // This reference is used only up to the return below: emplace_back may move the strings, so
    // the later code asks for lines.back() afresh.
    std::string& line = lines.back();
    const std::string joined = line.empty() ? w : line + " " + w;
    if (label_width(joined) <= width) {
      line = joined;
      return;
    }
    std::string rest = w;
    if (!line.empty()) lines.emplace_back();
    // Each cut takes the longest beginning that fits. With width 60, thirteen letters of 5 pixels
    // (65) become twelve on this line and one on the next. The width must be at least 6, the
    // widest advance, so that each cut takes a letter.
    while (label_width(rest) > width) {  // a word longer than a line is cut
      size_t n = 0;
      while (label_width(rest.substr(0, n + 1)) <= width) ++n;
      lines.back() = rest.substr(0, n);
      rest.erase(0, n);
      lines.emplace_back();
    }
    lines.back() = rest;
  };
  // The added blank places the last word as well. Runs of blanks count as one, because an empty
  // word is not placed.
  for (char ch : text + " ") {
    if (ch != ' ') {
      word += ch;
    } else if (!word.empty()) {
      place(word);
      word.clear();
    }
  }
  return lines;
}

void checker(Img& img) {
  // Squares of 8 x 8 pixels in two close tones, so that transparent parts of a sprite can be told
  // from painted ones.
  for (int y = 0; y < img.h; ++y)
    for (int x = 0; x < img.w; ++x) img.set(x, y, ((x / 8 + y / 8) & 1) ? kBackA : kBackB);
}

void save(const Img& img, int scale, const std::string& path) {
  if (!mc::save_png(path, (scale > 1 ? img.scaled(scale, scale) : img).to_rgba()))
    fail("cannot write " + path);
}

// One section: every sprite with a label and its frames, flowed into rows.
Img section_sheet(const AssetSet& set, const std::string& section) {
  // The size reserved for one sprite, label included. Sizes are gathered first, because the
  // sheet's height must be known before the image is made.
  struct Item {
    const SpriteDef* s;
    int w, h;
  };
  std::vector<Item> items;
  for (const SpriteDef& s : set.sprites) {
    if (s.section != section) continue;
    // The first frame's size stands for all frames of the sprite, so a sprite needs at least one
    // frame.
    const int fw = s.frames[0].w, fh = s.frames[0].h;
    int n = int(s.frames.size());
    int w = n * (fw + 1);
    // Very wide strips wrap onto several lines of frames.
    const int per_line = std::max(1, std::min(n, (kSheetWidth - 10) / (fw + 1)));
    // Rounded up. Twenty frames 108 wide fit 1390 / 109 = 12 to a line, which makes 2 lines.
    const int lines = (n + per_line - 1) / per_line;
    w = per_line * (fw + 1);
    // The width also leaves room for the label, at 5 pixels a letter plus 30 for the frame count;
    // the 7 is the label's height above the frames.
    items.push_back({&s, std::max(w, int(s.name.size()) * 5 + 30), 7 + lines * (fh + 1)});
  }
  int x = kGap, y = kGap, row_h = 0, total_h = kGap;
  std::vector<std::pair<int, int>> pos;
  for (const Item& it : items) {
    // The second test keeps an item wider than the sheet at the start of its row instead of first
    // leaving an empty row.
    if (x + it.w > kSheetWidth && x > kGap) {
      x = kGap;
      y += row_h + kGap;
      row_h = 0;
    }
    pos.push_back({x, y});
    x += it.w + kGap;
    row_h = std::max(row_h, it.h);
    // Tracks the bottom of the current row, so after the loop it is the sheet's height.
    total_h = y + row_h + kGap;
  }
  Img sheet(kSheetWidth, total_h);
  checker(sheet);
  for (size_t i = 0; i < items.size(); ++i) {
    const SpriteDef& s = *items[i].s;
    auto [px, py] = pos[i];
    label(sheet, set, px, py, s.name + " " + std::to_string(s.frames.size()));
    const int fw = s.frames[0].w, fh = s.frames[0].h;
    // Must be the same sum as in the first loop, or the frames leave the space reserved for them.
    const int per_line = std::max(1, std::min(int(s.frames.size()), (kSheetWidth - 10) / (fw + 1)));
    for (size_t f = 0; f < s.frames.size(); ++f) {
      const int fx = px + int(f % per_line) * (fw + 1), fy = py + 7 + int(f / per_line) * (fh + 1);
      // A faint white patch shows the full frame, including its transparent margin.
      sheet.rect(fx, fy, fw, fh, Color{255, 255, 255, 24});
      sheet.draw(s.frames[f], fx, fy);
      // Marks the top and bottom edges of the collision box on the first frame. The right and
      // bottom bounds are exclusive, hence b - 1.
      if (s.has_box && f == 0) {
        for (int bx = s.box.l; bx < s.box.r; ++bx) {
          sheet.blend(fx + bx, fy + s.box.t, Color{255, 0, 80, 110});
          sheet.blend(fx + bx, fy + s.box.b - 1, Color{255, 0, 80, 110});
        }
      }
    }
  }
  return sheet;
}

// Draws frame f of a sprite so that its origin lands on room position (rx, ry), in a frame
// image one fifth of the room's size.
void put(Img& frame, const AssetSet& set, const std::string& name, int f, double rx, double ry) {
  const SpriteDef* s = set.find(name);
  if (!s) return;
  // The frame number wraps around, so a caller may pass one beyond the sprite's last frame.
  const Img& img = s->frames[size_t(f) % s->frames.size()];
  // Room units become pixels by floor, which keeps rounding in one direction left of and above the
  // frame: -17 / 5 gives -4, where a plain cast would give -3.
  frame.draw(img, int(std::floor(rx / 5.0)) - s->origin_x, int(std::floor(ry / 5.0)) - s->origin_y);
}

// Draws a text with a game font the way the text routines place it (plain advances).
void put_text(Img& frame, const AssetSet& set, const std::string& font, const std::string& layout,
              const std::string& text, double rx, double ry, int advance) {
  const SpriteDef* s = set.find(font);
  if (!s) return;
  double x = rx;
  for (char ch : text) {
    // The position in layout is the frame number, as with kLetters. The advance is in room units,
    // so 40 moves on by 8 pixels.
    const size_t k = layout.find(ch);
    if (k == std::string::npos) continue;
    frame.draw(s->frames[k], int(x / 5), int(ry / 5));
    x += advance;
  }
}

// One pair of ledges: displace shifts both to the left, and size is added to the distance between
// them.
struct Row {
  double y;
  int displace;
  int size;
};

void ledge(Img& frame, const AssetSet& set, double x, double y, Rng& rng, const std::string& ground) {
  // Drawing order is depth: two flowers behind the ground, the ground, then three in front. Names
  // repeated in the front lists come up more often; spr_flower_h holds three of six places in the
  // first and two of five in the second.
  const std::string back[] = {"spr_flower_c"};
  const std::string front1[] = {"spr_flower_e", "spr_flower_f", "spr_flower_g", "spr_flower_h",
                                "spr_flower_h", "spr_flower_h"};
  const std::string front2[] = {"spr_flower_a", "spr_flower_b", "spr_flower_d", "spr_flower_h",
                                "spr_flower_h"};
  for (int i = 0; i < 2; ++i) put(frame, set, back[0], rng.between(0, 6), x + rng.between(-415, 405), y - 35);
  put(frame, set, ground, 0, x, y);
  put(frame, set, front1[rng.between(0, 5)], rng.between(0, 6), x + rng.between(-400, 320), y - 50);
  for (int i = 0; i < 2; ++i)
    put(frame, set, front2[rng.between(0, 4)], rng.between(0, 6), x + rng.between(-415, 405), y - 35);
}

void background(Img& frame, const AssetSet& set, double yvar, const std::string& mountain) {
  // A larger yvar stands for a view higher up and moves sky and mountain down. The mountain's foot
  // is at 960 + yvar: with 140 that is pixel row 220, 28 below the frame's end.
  const SpriteDef* sky = set.find("spr_bck_autumn");
  if (sky) frame.draw(sky->frames[0], 0, int((960 - 9300 + yvar) / 5));
  const SpriteDef* m = set.find(mountain);
  if (m) frame.draw(m->frames[0], 0, int((960 - 5 * m->frames[0].h + yvar) / 5));
}

void hud(Img& frame, const AssetSet& set, const std::string& score) {
  // Centres the score on x = 270, counting 50 units a digit: "118" starts at 270 - 75 + 5 = 200.
  put_text(frame, set, "spr_font_score", "0123456789", score,
           270 - score.size() * 50 / 2.0 + 5, 960 / 5.0 - 25, 40);
  put_text(frame, set, "spr_font_coins", "*1234567890$", "*27$", 540 - 25 - 45 - 2 * 40, 20, 40);
}

void cat(Img& frame, const AssetSet& set, const std::string& name, int f, double y) {
  // The x is the middle of the room, whose 540 units are the frame's 108 pixels times five.
  put(frame, set, name, f, 270, y);
}

// A play frame in the grass stretch: sky, mountain, four ledge rows, a coin, the cat.
Img mock_grass(const AssetSet& set) {
  Img frame(108, 192, Color{0, 0, 0, 255});
  background(frame, set, 140, "spr_mountain");
  // A fixed seed, so repeated runs place the flowers alike and pictures can be compared.
  Rng rng(7);
  const Row rows[] = {{208, 60, 200}, {432, -80, 230}, {656, 20, 190}};
  for (const Row& r : rows) {
    // For the first row the ledges land at -290 and 710: they are 800 + 200 apart, and their
    // middle is 210, which is 270 less the displacement of 60.
    ledge(frame, set, 270 - 400 - r.displace - r.size / 2.0, r.y, rng, "spr_ground");
    ledge(frame, set, 270 + 400 - r.displace + r.size / 2.0, r.y, rng, "spr_ground");
  }
  ledge(frame, set, 170, 880, rng, "spr_ground");
  put(frame, set, "spr_catcoin", 2, 270 + 400 - 20 + 115 - 370 + 50, 432 - 70);
  const SpriteDef* grey = set.find("spr_grey_cat");
  const int box_t = set.find("spr_ground") ? set.find("spr_ground")->box.t : 0;
  // The cat's y when standing on the lowest ledge: the box top in pixels is turned into room
  // units, and 45 is the height of the cat's origin above its feet. The cat is then drawn 90
  // units, or 18 pixels, higher, in mid-jump.
  const double stand = 880 - 25 + 5 * box_t - 45;
  cat(frame, set, "spr_cat_2", 4, stand - 90);
  (void)grey;
  hud(frame, set, "12");
  return frame;
}

// The waterfall: a pool row, a log row with the falling sheet, a top-log row, the source.
Img mock_waterfall(const AssetSet& set) {
  Img frame(108, 192, Color{0, 0, 0, 255});
  background(frame, set, 300, "spr_mountain");
  Rng rng(11);
  const SpriteDef* water = set.find("spr_waterfall");
  const SpriteDef* drops = set.find("spr_waterfall_drops");
  // log rows at 432 and 208 (the column pieces), source ledges at -16
  for (double ry : {208.0, 432.0}) {
    if (water) frame.draw(water->frames[3], int((270 - 272 - 10) / 5), int(ry / 5));
    if (drops) {
      // A copy, since the set is shared by all the pictures; only its alpha is scaled, so the
      // falling water shows through the drops.
      Img d = drops->frames[3];
      for (Color& c : d.px) c.a = uint8_t(c.a * 0.35);
      frame.draw(d, int((270 - 272) / 5), int(ry / 5));
    }
  }
  put(frame, set, "spr_ground_waterfall_top", 0, 270 - 400 - 100, -16 - 1);
  put(frame, set, "spr_ground_waterfall_top", 0, 270 + 400 + 100, -16 - 1);
  put(frame, set, "spr_log_resting", 0, 300, 208 - 20);
  put(frame, set, "spr_log", 2, 240, 432 - 260 + 240);
  // pool row at 656: water in the gap in nine fading bands
  const double lx = 270 - 400 - 20 - 100, rxp = 270 + 400 - 20 + 100;
  if (water) {
    const double opa[9] = {0.95, 0.9, 0.8, 0.75, 0.65, 0.5, 0.35, 0.2, 0.1};
    // In pixels: the gap starts at (-250 + 420) / 5 = 34 and is (330 - 170) / 5 = 32 wide.
    const int gx = int((lx + 420) / 5), gw = int((rxp - 420 - (lx + 420)) / 5);
    for (int i = 0; i < 9; ++i) {
      // Band i is cut from and drawn at the same offset of 5 * i, so the nine strips join into one
      // 45-pixel sheet that fades from 0.95 to 0.1.
      Img band = water->frames[1].crop(gx, 5 * i, gw, 5);
      for (Color& c : band.px) c.a = uint8_t(c.a * opa[i]);
      frame.draw(band, gx, int((656 + 1) / 5) + 5 * i);
    }
  }
  ledge(frame, set, lx, 656, rng, "spr_ground");
  ledge(frame, set, rxp, 656, rng, "spr_ground");
  ledge(frame, set, 170, 880, rng, "spr_ground");
  cat(frame, set, "spr_cat_9", 7, 560);
  hud(frame, set, "31");
  return frame;
}

// The upper stretches in one frame each: tree, clouds, space, rainbow.
Img mock_upper(const AssetSet& set, int which) {
  Img frame(108, 192, Color{0, 0, 0, 255});
  // One view height for each value of which, 0 to 3, in the order of the branches below.
  const double yvar[] = {1000, 1700, 2500, 3200};
  background(frame, set, yvar[which], "spr_mountain");
  if (which == 0) {
    const SpriteDef* tree = set.find("spr_tree");
    if (tree) {
      // The foot of the tree is 3000 units below the frame's bottom edge, so the picture shows a
      // stretch higher up the trunk.
      const double tx = 245, base = 960 + 3000;
      const int w = tree->frames[0].w, h = tree->frames[0].h;
      frame.draw(tree->frames[0], int((tx - 5 * w / 2.0 + 50) / 5), int((base - 5 * h) / 5));
    }
    put(frame, set, "spr_branch_left", 0, 245 - 150, 656);
    put(frame, set, "spr_branch_right_two", 0, 245 + 270, 432);
    put(frame, set, "spr_branch_three_left", 0, 245 - 200, 208);
    put(frame, set, "spr_catcoin", 0, 245 - 60, 432 - 70);
    cat(frame, set, "spr_cat_20", 3, 500);
    hud(frame, set, "61");
  } else if (which == 1) {
    put(frame, set, "spr_bckcloud_1", 0, 320, 600);
    for (double ry : {208.0, 432.0, 656.0, 880.0}) {
      // Of these rows only 432 divides by 3, so it alone shifts left by 80 while the others shift
      // right by 60.
      const int d = int(ry) % 3 == 0 ? 80 : -60;
      const std::string n = int(ry) % 2 ? "spr_fcloud_2" : "spr_fcloud_1";
      put(frame, set, n, 0, 270 - 375 - d - 55, ry);
      put(frame, set, n, 0, 270 + 375 - d + 55, ry);
    }
    cat(frame, set, "spr_cat_30", 6, 700);
    // A second pass lays the clouds' frame 1 over the cat, so that it flies between the back and
    // front of a cloud. Shift and sprite must be worked out as in the first pass, or the two
    // layers come apart.
    for (double ry : {208.0, 432.0, 656.0, 880.0}) {
      const int d = int(ry) % 3 == 0 ? 80 : -60;
      const std::string n = int(ry) % 2 ? "spr_fcloud_2" : "spr_fcloud_1";
      const SpriteDef* s = set.find(n);
      // A cloud with a single frame has no front layer.
      if (s && s->frames.size() > 1) {
        for (double cx : {270 - 375 - d - 55.0, 270 + 375 - d + 55.0})
          frame.draw(s->frames[1], int(cx / 5) - s->origin_x, int(ry / 5) - s->origin_y);
      }
    }
    hud(frame, set, "118");
  } else if (which == 2) {
    for (double ry : {208.0, 656.0}) {
      for (double sx : {150.0, 150 + 575.0, 150 - 575.0})
        put(frame, set, "spr_satellite_1", 0, sx + 200, ry);
    }
    put(frame, set, "spr_rocket", 1, 380, 432);
    put(frame, set, "spr_rocket", 2, 100, 880);
    put(frame, set, "spr_catcoin", 1, 330, 432 - 80);
    cat(frame, set, "spr_cat_51", 2, 560);
    hud(frame, set, "170");
  } else {
    for (double ry : {208.0, 432.0, 656.0, 880.0}) {
      const int d = int(ry) % 3 == 0 ? 90 : -70;
      put(frame, set, "spr_rainbow_base_left", 0, 270 - 400 - d - 100, ry);
      put(frame, set, "spr_rainbow_base_right", 0, 270 + 400 - d + 100, ry);
      const SpriteDef* l = set.find("spr_rainbow_left");
      const SpriteDef* r = set.find("spr_rainbow_right");
      // Pairs each rainbow half with the x of its own base. The halves are drawn after the bases,
      // as copies at 60 percent alpha, so the bases show through.
      for (auto [s, x] : {std::pair{l, 270 - 400 - d - 100.0}, std::pair{r, 270 + 400 - d + 100.0}}) {
        if (!s) continue;
        Img im = s->frames[int(ry) % s->frames.size()];
        for (Color& c : im.px) c.a = uint8_t(c.a * 0.6);
        frame.draw(im, int((x - 400) / 5), int((ry - 15) / 5));
      }
    }
    cat(frame, set, "spr_cat_104", 0, 560);
    hud(frame, set, "207");
  }
  return frame;
}

Img cats_side_by_side(const AssetSet& set) {
  // Eight cats a row: each cell shows the carousel icon, the play sprite and the number and
  // name, on two lines where they would run into the next cell.
  constexpr int kCols = 8, kCellW = 64, kCellH = 40, kNameLines = 2, kLineH = 6;
  // The row count is rounded up: 62 cats need 8 rows, which gives a sheet of 520 x 328.
  Img sheet(kCols * kCellW + 8, ((int(set.cats.size()) + kCols - 1) / kCols) * kCellH + 8);
  checker(sheet);
  for (size_t i = 0; i < set.cats.size(); ++i) {
    const CatRow& c = set.cats[i];
    const int x = 4 + int(i % kCols) * kCellW, y = 4 + int(i / kCols) * kCellH;
    // Icons are looked up by product number but play sprites by sprite number. Frame 1 is the
    // owned icon, without the white border.
    if (const SpriteDef* icon = set.find("spr_caticon_" + std::to_string(c.product)))
      sheet.draw(icon->frames[1], x, y);
    if (const SpriteDef* play = set.find("spr_cat_" + std::to_string(c.sprite)))
      sheet.draw(play->frames[4], x + 28, y + 3);
    // Signs in the name become blanks, at which wrap_label() can break; leading ones are dropped
    // so that a single blank follows the number.
    std::string n = c.name;
    for (char& ch : n)
      if (ch == '#' || ch == '/') ch = ' ';
    while (!n.empty() && n[0] == ' ') n.erase(0, 1);
    const std::vector<std::string> lines = wrap_label(std::to_string(c.product) + " " + n, kCellW - 4);
    // Lines past the second are dropped. The two start at 28 and 34, below the 25-pixel icon, and
    // end with the cell at 40.
    for (size_t l = 0; l < lines.size() && l < kNameLines; ++l)
      label(sheet, set, x, y + 28 + int(l) * kLineH, lines[l]);
  }
  return sheet;
}

Img cats_all_frames(const AssetSet& set) {
  // One row per cat: the 11 play frames, both portrait frames, the three icon frames.
  constexpr int kRowH = 54;
  // Each frame counts one pixel more than its width: 20 + 1 for play, 50 + 1 for portraits, 25 + 1
  // for icons. The last 20 cover the margins and the gaps between groups.
  Img sheet(11 * 21 + 2 * 51 + 3 * 26 + 20, int(set.cats.size()) * kRowH + 4);
  checker(sheet);
  for (size_t i = 0; i < set.cats.size(); ++i) {
    const CatRow& c = set.cats[i];
    int x = 2;
    const int y = 2 + int(i) * kRowH;
    // x moves on only for frames that are drawn, so if a sprite is absent the groups after it
    // close up to the left.
    if (const SpriteDef* play = set.find("spr_cat_" + std::to_string(c.sprite))) {
      for (const Img& f : play->frames) {
        sheet.draw(f, x, y + 28);
        x += f.w + 1;
      }
    }
    label(sheet, set, 2, y + 2, std::to_string(c.product) + " " + std::to_string(c.sprite));
    x += 4;
    if (const SpriteDef* p = set.find("spr_catportrait_" + std::to_string(c.sprite))) {
      for (const Img& f : p->frames) {
        sheet.draw(f, x, y);
        x += f.w + 1;
      }
    }
    x += 4;
    if (const SpriteDef* icon = set.find("spr_caticon_" + std::to_string(c.product))) {
      for (const Img& f : icon->frames) {
        sheet.draw(f, x, y + 12);
        x += f.w + 1;
      }
    }
  }
  return sheet;
}

}  // namespace

// Only reads ctx.out, so it has to run after the recipes have filled it. Sprites absent from the
// set are mostly skipped, so a partial set still gives pictures.
void write_contact_sheets(const Ctx& ctx, const std::string& dir) {
  std::error_code ec;
  // An error here is not reported at once; if the folder cannot be used, the first save() fails
  // with the path.
  std::filesystem::create_directories(dir, ec);
  const AssetSet& set = ctx.out;
  // Collects each section once, in order of first appearance, so a section that was left and taken
  // up again, as make_cats does with "cats", still gives one picture.
  std::vector<std::string> sections;
  for (const SpriteDef& s : set.sprites)
    if (std::find(sections.begin(), sections.end(), s.section) == sections.end())
      sections.push_back(s.section);
  for (const std::string& sec : sections) {
    const Img sheet = section_sheet(set, sec);
    // Sheets taller than 2400 pixels are written unscaled to limit the size of the picture.
    save(sheet, sheet.h > 2400 ? 1 : 2, dir + "/sprites_" + sec + ".png");
  }
  save(cats_side_by_side(set), 3, dir + "/cats_icons_and_play.png");
  save(cats_all_frames(set), 2, dir + "/cats_all_frames.png");
  save(mock_grass(set), 4, dir + "/mock_play_grass.png");
  save(mock_waterfall(set), 4, dir + "/mock_play_waterfall.png");
  // The order must match the values of which in mock_upper(), as the index picks both the scene
  // and its file name.
  const char* upper[] = {"tree", "clouds", "space", "rainbow"};
  for (int i = 0; i < 4; ++i) save(mock_upper(set, i), 4, dir + "/mock_play_" + upper[i] + ".png");
}

}  // namespace ag
