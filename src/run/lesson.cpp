#include "run/lesson.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "platform/draw.h"
#include "run/drag.h"
#include "run/player.h"
#include "save/save_defaults.h"
#include "text/glyph_layouts.h"
#include "text/text.h"

namespace mc {

namespace {

// --- when the cat waits ---
// A row whose top lies this far below the cat's feet is the row it falls towards. The cat
// turns back about 60 pixels above the row it has just passed, and the row below that one
// is 224 further down; a cat already in the gap is past helping and falls as it would.
constexpr double kRowReach = 150;
// The cat hangs only at the last moment, its feet this close above the row: more than two
// frames' fall at the top fall speed (10.3), so it never reaches the row first. A player
// who slides the row under it while it falls never sees it wait.
constexpr double kHangAbove = 24;
// A piece this close above the cat's head is the one it would strike: more than a frame's
// rise (13 at most), so the cat stops before it, and far less than a row's spacing. Nearer
// the top of its bounce it looks only as high as it will still rise (plus a frame's), so a
// row it turns short of, as it does after every pass, never stops it.
constexpr double kStrikeReach = 40;

double strike_reach(const player& cat) {
  if (cat.grav <= 0) return kStrikeReach;
  const double still_to_rise = cat.vsp * cat.vsp / (2 * cat.grav) + std::abs(cat.vsp);
  return std::min(kStrikeReach, still_to_rise);
}
// Wider than any course: the strip in which a row's pieces are looked for.
constexpr double kAcross = 1e5;
// The cue slides a ledge this far past the cat's side, so the cat stands on it whole, or a
// gap this far clear of it.
constexpr double kClearance = 10;

// --- the ghost finger ---
constexpr double kMinFingerTravel = 60;  // short moves are shown long enough to see
constexpr double kMaxFingerTravel = 200;
constexpr double kFingerFromEdge = 50;   // the finger presses the ledge this far from its edge
constexpr double kViewMargin = 40;       // and stays this far inside the view
constexpr double kFingerBelowRow = -5;   // fingertip on the grass, just under the row's y
// One cycle of the cue: it shows up, slides, rests at the end, fades and starts again.
constexpr int kCueAppear = 12, kCueSlide = 48, kCueRest = 18, kCueFade = 12;
constexpr int kCueCycle = kCueAppear + kCueSlide + kCueRest + kCueFade;
constexpr double kGhostAlpha = 1;  // a ghost by its fading in and out

// The finger in native pixels (drawn at five times), its tip at (0, 0): the pointing
// finger with its nail, the folded fingers, the thumb and the back of the hand.
struct Patch {
  int x, y, w, h;
  Color c;
};
constexpr Color kSkin{255, 226, 200};
constexpr Color kSkinShade{236, 178, 150};
constexpr Color kNail{255, 250, 246};
constexpr Color kOutline{58, 38, 52};
constexpr auto kFinger = std::to_array<Patch>({
    {-1, 0, 3, 11, kSkin},
    {2, 6, 2, 5, kSkinShade},
    {4, 7, 2, 4, kSkinShade},
    {6, 8, 1, 3, kSkinShade},
    {-3, 9, 2, 3, kSkinShade},
    {-2, 11, 9, 5, kSkin},
    {-1, 0, 3, 2, kNail},
});
// Two chevrons ahead of the finger point the way the row goes: each arm kChevronArms
// native pixels long, the first kChevronAhead native pixels ahead of the fingertip.
constexpr int kChevronArms = 4;
constexpr int kChevronAhead = 5, kChevronStep = 4, kChevronDrop = 2;
constexpr Color kArrow{255, 255, 255};

// --- the words ---
// The banner letters (white) on a dark band: 25 pixels a glyph and 5 between, 20 high,
// lines 30 apart; 16 letters to a line at most, so a line fits the 540 of the view.
const double kLetterW = glyph_size(TextRoutine::text_all).w, kLetterH = glyph_size(TextRoutine::text_all).h;
constexpr double kLineStep = 30;
constexpr double kBandPad = 12;
constexpr Color kBand = kOutline;
constexpr double kBandAlpha = 0.75;
// The cue's words, their top at this share of the view's height: clear of the score, whose
// 100-pixel digits start 25 above a fifth of it (they end at 267 of a 960 view), and above
// the rows the cat waits at.
constexpr double kCueTextTop = 0.30;
constexpr std::string_view kTextLedgeUnder = "SLIDE THIS ROW#UNDER THE CAT";
constexpr std::string_view kTextGapOver = "SLIDE THE GAP#OVER THE CAT";
// The game-over tip stands just above the screen's button strip, below its lowest banner
// (three banners end 645 down a 960 view; the strip begins at 775).
constexpr double kTipAboveStrip = 10;
constexpr std::string_view kTipFellThrough = "ONCE THROUGH#SLIDE THE ROW#UNDER THE CAT";
constexpr std::string_view kTipStruck = "SLIDE THE GAP#OVER THE CAT#BEFORE IT JUMPS";

// --- SKIP ---
constexpr std::string_view kSkipText = "SKIP";
constexpr double kSkipLeft = 20, kSkipTop = 20, kSkipW = 150, kSkipH = 70;
constexpr double kSkipBorder = 5;
constexpr Color kSkipFace{115, 143, 254};  // the screens' blue
constexpr Color kSkipFaceHeld{86, 108, 210};
constexpr double kSkipAlpha = 0.9;
constexpr ButtonRow kSkipButton{.sprite = "", .up = 0, .held = 1, .overlays = kNoOverlays};

// The boxes of the solid pieces that overlap `strip`.
std::vector<Box> solids_in(World& w, const Box& strip) {
  std::vector<Box> found;
  w.for_each_in(group_wall, [&](Instance& piece) {
    if (!piece.has_mask) return;
    const Box b = piece.box();
    if (b.overlaps(strip)) found.push_back(b);
  });
  return found;
}

bool any_overlaps(const std::vector<Box>& boxes, const Box& column) {
  return std::any_of(boxes.begin(), boxes.end(), [&](const Box& b) { return b.overlaps(column); });
}

// Keeps the pieces of the one row nearest the cat: those whose top is the nearest top
// (the two ledges of a row share their height).
std::vector<Box> nearest_row(std::vector<Box> boxes, bool below) {
  if (boxes.empty()) return boxes;
  auto key = [&](const Box& b) { return below ? b.t : -b.b; };
  const double nearest = key(*std::min_element(boxes.begin(), boxes.end(),
                                               [&](const Box& a, const Box& b) { return key(a) < key(b); }));
  std::erase_if(boxes, [&](const Box& b) { return std::abs(key(b) - nearest) > 1; });
  return boxes;
}

struct Cue {
  double move = 0;     // the row's slide
  double press_x = 0;  // where the finger presses it
};

// The shortest slide that brings a ledge of `row` under the whole cat.
Cue slide_under(const std::vector<Box>& row, const Box& cat) {
  Cue best;
  double best_len = -1;
  for (const Box& b : row) {
    const bool left_of_cat = b.r <= cat.l;
    const double move = left_of_cat ? cat.r - b.r + kClearance : cat.l - b.l - kClearance;
    if (best_len >= 0 && std::abs(move) >= best_len) continue;
    best_len = std::abs(move);
    best = {move, left_of_cat ? b.r - kFingerFromEdge : b.l + kFingerFromEdge};
  }
  return best;
}

// The shortest slide that puts a gap of `row` (or its open end) over the whole cat,
// centring the gap on the cat when it is wide enough.
Cue slide_gap_over(std::vector<Box> row, const Box& cat) {
  std::sort(row.begin(), row.end(), [](const Box& a, const Box& b) { return a.l < b.l; });
  const double cat_w = cat.r - cat.l, cat_mid = (cat.l + cat.r) / 2;
  Cue best;
  double best_len = -1;
  auto consider = [&](double move, double press_x) {
    if (best_len >= 0 && std::abs(move) >= best_len) return;
    best_len = std::abs(move);
    best = {move, press_x};
  };
  // Past either end of the row.
  consider(cat.l - row.back().r - kClearance, row.back().r - kFingerFromEdge);
  consider(cat.r - row.front().l + kClearance, row.front().l + kFingerFromEdge);
  for (size_t i = 0; i + 1 < row.size(); ++i) {
    const double gap_l = row[i].r, gap_r = row[i + 1].l;
    if (gap_r - gap_l < cat_w + 2 * kClearance) continue;
    const double move = cat_mid - (gap_l + gap_r) / 2;
    consider(move, move > 0 ? gap_l - kFingerFromEdge : gap_r + kFingerFromEdge);
  }
  return best;
}

// Eased 0..1 over the slide part of the cycle; where the finger is.
double slide_share(int frame) {
  const int t = std::clamp(frame - kCueAppear, 0, kCueSlide);
  const double s = double(t) / kCueSlide;
  return s * s * (3 - 2 * s);
}

double cue_alpha(int frame) {
  if (frame < kCueAppear) return kGhostAlpha * frame / kCueAppear;
  const int fade_from = kCueCycle - kCueFade;
  if (frame >= fade_from) return kGhostAlpha * (kCueCycle - frame) / kCueFade;
  return kGhostAlpha;
}

// The drawn width of one line of the letter font, as its layout places the glyphs.
double line_width(std::string_view line, const Sprite& font) {
  const std::vector<PlacedGlyph> glyphs = layout_glyphs(TextRoutine::text_all, line, font.w, font.h);
  return glyphs.empty() ? 0 : glyphs.back().x + kLetterW;
}

int line_count(std::string_view text) { return 1 + int(std::count(text.begin(), text.end(), '#')); }

double lines_height(std::string_view text) { return (line_count(text) - 1) * kLineStep + kLetterH; }

// Lines split at "#", each centred on the view's middle, on a dark band across the view.
void draw_centred_lines(Draw& d, World& w, std::string_view text, double top) {
  const Sprite& font = w.sprites.get(kSprFontBanner);
  const View& v = w.view;
  const double mid = v.left() + v.w / 2.0;
  const double alpha = d.alpha;
  d.alpha = alpha * kBandAlpha;
  d.rect(v.left(), top - kBandPad, v.w, lines_height(text) + 2 * kBandPad, kBand);
  d.alpha = alpha;
  double y = top;
  while (true) {
    const size_t cut = text.find('#');
    const std::string_view line = text.substr(0, cut);
    text_all(d, std::floor(mid - line_width(line, font) / 2), y, line, font);
    if (cut == std::string_view::npos) break;
    text = text.substr(cut + 1);
    y += kLineStep;
  }
}

}  // namespace

bool new_player(const ValueMap& dataMap) { return dataMap.number(kKeyHighScore) <= kNewPlayerBest; }

bool lesson_due(const ValueMap& dataMap) {
  return new_player(dataMap) && dataMap.number(kKeyLessonDone, kLessonDoneDefault.value) != 1;
}

lesson::lesson() : skip_(kSkipButton, skip_look) {}

void lesson::on_create() {
  depth = kDepth;
  new_player_ = new_player(dataMap());
  teaching = lesson_due(dataMap()) ? 1 : 0;
}

bool lesson::skip_shown() const {
  return teaching == 1 && globals().paused == 0 && !game().game_over.standing(world());
}

void lesson::on_step() { follow_skip(); }

// SKIP acts on a touch that went down on it while it was shown and is lifted on it, so the
// run's first touch never skips by chance.
void lesson::follow_skip() {
  World& w = world();
  const View& v = w.view;
  skip_.set_area({v.left() + kSkipLeft, v.top() + kSkipTop, v.left() + kSkipLeft + kSkipW,
                  v.top() + kSkipTop + kSkipH});
  if (!skip_shown()) {
    skip_armed_ = false;
    skip_was_shown_ = false;
    skip_.let_go();
    return;
  }
  const Input& in = w.input;
  const double tx = w.touch_x(), ty = w.touch_y();
  // Shown already on the frame before: the touch that starts the run shows it, on its own
  // frame, and must not press it.
  if (in.touch_began()) skip_armed_ = skip_was_shown_ && skip_.area().contains(tx, ty);
  skip_was_shown_ = true;
  if (in.touch_held() && skip_armed_) skip_.track(tx, ty);
  if (!in.touch_released()) return;
  const bool acts = skip_armed_ && skip_.releases_at(tx, ty);
  skip_.let_go();
  skip_armed_ = false;
  if (acts) finish();
}

// Runs before the cat's end step (the lesson is made before the cat), after every piece has
// been dragged and scrolled: what it sees is where the cat moves from.
void lesson::on_end_step() {
  World& w = world();
  if (tip == tip_none && game().game_over.standing(w)) choose_tip();
  if (teaching == 0) return;
  player* cat = w.find_first<player>();
  if (cat == nullptr || cat->death != 0 || game().game_over.standing(w)) {
    teaching = 0;  // the run is over: the lesson waits again in the next one
    waiting = wait_none;
    return;
  }
  if (globals().paused != 0) return;
  teach(*cat);
}

void lesson::teach(player& cat) {
  World& w = world();
  if (cat.vsp >= 0) {
    was_falling_ = true;
  } else if (was_falling_) {
    // A bounce: the cat has landed. Through the last row taught, the lesson is done.
    was_falling_ = false;
    if (globals().climb_count >= kLessonRows) {
      finish();
      return;
    }
  }

  const Box c = cat.box();
  int now = wait_none;
  Cue cue;
  std::vector<Box> row;
  if (cat.vsp >= 0) {
    // Falling (or turning): a row under it with no ledge under the cat.
    row = nearest_row(solids_in(w, {-kAcross, c.b, kAcross, c.b + kRowReach}), true);
    if (!row.empty() && row.front().t - c.b <= kHangAbove &&
        !any_overlaps(row, {c.l, c.b, c.r, c.b + kRowReach})) {
      now = wait_ledge_under;
      cue = slide_under(row, c);
    }
  } else {
    // Rising: a piece just over its head, or one slid into it while it rises through a
    // gap (which would strike it too).
    const double reach = strike_reach(cat);
    row = nearest_row(solids_in(w, {-kAcross, c.t - reach, kAcross, c.b}), false);
    if (any_overlaps(row, {c.l, c.t - reach, c.r, c.b})) {
      now = wait_gap_over;
      cue = slide_gap_over(row, c);
    }
  }

  if (now == wait_none) {
    if (waiting != wait_none) cat.let_go();
    waiting = wait_none;
    cue_frames = 0;
    return;
  }
  if (waiting != now) {
    ++waits;
    cue_frames = 0;
  }
  waiting = now;
  cat.hold();
  // Where the finger presses: the top of the row's pieces, its grass.
  cue_row_y = row.front().t;
  cue_move = cue.move;
  press_x_ = cue.press_x;
  ++cue_frames;
}

void lesson::finish() {
  if (player* cat = world().find_first<player>()) cat->let_go();
  teaching = 0;
  waiting = wait_none;
  ValueMap& data = dataMap();
  if (data.number(kKeyLessonDone) != 1) {
    data.set(kKeyLessonDone, 1.0);
    game().save.save_dataMap();
  }
}

void lesson::choose_tip() {
  if (!new_player_ || globals().climb_count > kNewPlayerBest) return;
  const player* cat = world().find_first<player>();
  tip = cat != nullptr && cat->death != 0 ? tip_struck_ledge : tip_fell_through;
}

void lesson::on_draw(Draw& d) {
  if (waiting != wait_none) draw_cue(d);
  if (skip_shown()) draw_skip(d);
  // Only over the game-over screen itself: an overlay opened over it switches it off.
  if (tip != tip_none) draw_tip(d);
}

void lesson::draw_cue(Draw& d) const {
  World& w = world();
  const View& v = w.view;
  const double alpha = d.alpha;
  const int frame = (cue_frames - 1) % kCueCycle;
  const double dir = cue_move >= 0 ? 1 : -1;
  const double travel =
      dir * std::clamp(std::abs(cue_move) / kDragFactor, kMinFingerTravel, kMaxFingerTravel);
  const double lo = v.left() + kViewMargin, hi = v.right() - kViewMargin;
  const double start = std::clamp(press_x_, lo + std::max(0.0, -travel), hi - std::max(0.0, travel));
  const double fx = start + travel * slide_share(frame);
  const double fy = cue_row_y - kFingerBelowRow;

  d.alpha = alpha * cue_alpha(frame);
  // Every part over its outline, one native pixel larger all round: all outlines first.
  std::array<std::array<double, 2>, 2 * kChevronArms * 2> arrow{};
  size_t n = 0;
  for (int k = 0; k < 2; ++k) {
    const double tip_x = fx + dir * (kChevronAhead + k * kChevronStep) * kArtScale;
    for (int i = 0; i < kChevronArms; ++i) {
      const double ax = tip_x - dir * i * kArtScale;
      arrow[n++] = {ax, fy + (kChevronDrop - i) * kArtScale};
      arrow[n++] = {ax, fy + (kChevronDrop + i) * kArtScale};
    }
  }
  for (const auto& a : arrow)
    d.rect(a[0] - kArtScale, a[1] - kArtScale, 3 * kArtScale, 3 * kArtScale, kOutline);
  for (const auto& a : arrow) d.rect(a[0], a[1], kArtScale, kArtScale, kArrow);
  for (const Patch& p : kFinger)
    d.rect(fx + (p.x - 1) * kArtScale, fy + (p.y - 1) * kArtScale, (p.w + 2) * kArtScale,
           (p.h + 2) * kArtScale, kOutline);
  for (const Patch& p : kFinger)
    d.rect(fx + p.x * kArtScale, fy + p.y * kArtScale, p.w * kArtScale, p.h * kArtScale, p.c);
  d.alpha = alpha;
  draw_centred_lines(d, w, waiting == wait_ledge_under ? kTextLedgeUnder : kTextGapOver,
                     v.top() + v.h * kCueTextTop);
}

void lesson::draw_skip(Draw& d) const {
  World& w = world();
  const HitRect& a = skip_.area();
  const double alpha = d.alpha;
  d.alpha = alpha * kSkipAlpha;
  d.rect(a.l, a.t, a.r - a.l, a.b - a.t, kOutline);
  d.rect(a.l + kSkipBorder, a.t + kSkipBorder, a.r - a.l - 2 * kSkipBorder,
         a.b - a.t - 2 * kSkipBorder, skip_look == kSkipButton.held ? kSkipFaceHeld : kSkipFace);
  d.alpha = alpha;
  const Sprite& font = w.sprites.get(kSprFontBanner);
  text_all(d, std::floor((a.l + a.r - line_width(kSkipText, font)) / 2), std::floor((a.t + a.b - kLetterH) / 2), kSkipText, font);
}

void lesson::draw_tip(Draw& d) const {
  World& w = world();
  const std::optional<double> strip_top = game().game_over.strip_top(w);
  if (!strip_top) return;
  const std::string_view text = tip == tip_struck_ledge ? kTipStruck : kTipFellThrough;
  draw_centred_lines(d, w, text, *strip_top - kTipAboveStrip - kBandPad - lines_height(text));
}

void lesson::describe(FieldWriter& out) const {
  out.field("teaching", teaching);
  out.field("waiting", waiting);
  out.field("cue_row_y", cue_row_y);
  out.field("cue_move", cue_move);
  out.field("cue_frames", cue_frames);
  out.field("waits", waits);
  out.field("tip", tip);
  out.field("skip_look", skip_look);
}

}  // namespace mc
