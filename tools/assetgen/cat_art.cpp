/*
 * Paints one frame of a cat from a look (coat, pattern, ears, eyes, accessory) and a row of the
 * pose table. The parts are laid out from the feet upward as flat layers in the coat's middle
 * shade; each is then patterned, shaded at its rim and stacked back to front, and the joined shape
 * is outlined before face, accessory and stars go on top. Layout has to come first, because it
 * fixes the part centres, head top and tail tip that patterns and accessories measure from. The
 * face has to come before the accessory, because it sets the eye positions that glasses and
 * patches use.
 */
#include "cat_art.h"

#include <cmath>

#include "draw_util.h"

namespace ag {

namespace {

// Legs: under the body, hanging below it, tucked up, reaching down and apart.
enum Legs { kStand, kHang, kTuck, kReach };
// Arms: at the sides, raised, held out.
enum Arms { kSides, kUp, kOut };
// Eyes: open, squeezed shut (^ ^), struck (x x), wide.
enum Eyes { kOpen, kSqueeze, kStruck, kWide };

struct Pose {
  double sx, sy;  // squash (sx > 1, sy < 1) and stretch
  int lift;       // rows between the frame's bottom and the lowest pixel
  Legs legs;
  Arms arms;
  Eyes eyes;
  double tail;    // tail swing, -1..1
  bool ears_up;   // ears flicked up by the fall
};

// One row per play frame. The rising frames follow the speed: 0 is the fastest (the first
// frames after a bounce, and the long climb of the stars phase once it is past 12 a frame),
// the cat at full stretch; 1-3 ease off as it slows, 4 is the long rising pose, 5 the top
// of the jump, 6-9 the fall with the legs reaching for the next ledge, 10 the strike.
constexpr Pose kPoses[kCatFrames] = {
    {0.80, 1.25, 0, kHang, kUp, kOpen, -0.8, false},
    {0.84, 1.20, 0, kHang, kUp, kOpen, -0.6, false},
    {0.88, 1.14, 0, kHang, kUp, kOpen, -0.4, false},
    {0.94, 1.07, 0, kHang, kUp, kOpen, -0.2, false},
    {1.00, 1.00, 1, kTuck, kUp, kOpen, 0.0, false},
    {1.03, 0.98, 1, kTuck, kOut, kOpen, 0.3, false},
    {1.00, 1.00, 1, kTuck, kOut, kWide, 0.5, true},
    {0.98, 1.02, 0, kReach, kOut, kWide, 0.7, true},
    {0.96, 1.05, 0, kReach, kOut, kOpen, 0.8, true},
    {0.93, 1.09, 0, kReach, kOut, kOpen, 0.9, true},
    {1.20, 0.80, 3, kHang, kOut, kStruck, -0.8, true},
};

constexpr double kCx = 9.5;  // the frame's middle

// Parts are first drawn wholly in mid; rim_shade() then swaps some of those pixels for hi or dk.
struct Ramp {
  Color hi, mid, dk;
};

// A part of the cat drawn flat into its own layer, shaded by its rim, then composited.
struct Part {
  Img img{kCatW, kCatH};
  // The arms, feet, ears and tail consist of several shapes, so for them this is a rough box
  // around the group, not the outline of any one shape.
  double cx = 0, cy = 0, rx = 1, ry = 1;  // the part's ellipse, for pattern coordinates
};

// A point is inside when it lies on the same side of all three edges. Either winding works, and a
// point exactly on an edge counts as inside, since zero is neither neg nor pos. For (0,0), (4,0),
// (0,4) the point (1,1) gives 4, 8, 4 and is inside; (5,5) gives 20 and -24 and is outside.
bool in_triangle(double px, double py, double ax, double ay, double bx, double by, double cx, double cy) {
  auto s = [](double x1, double y1, double x2, double y2, double x3, double y3) {
    // Cross product of the edges from point 3; its sign tells on which side of the line from 2 to
    // 3 point 1 lies.
    return (x1 - x3) * (y2 - y3) - (x2 - x3) * (y1 - y3);
  };
  const double d1 = s(px, py, ax, ay, bx, by), d2 = s(px, py, bx, by, cx, cy), d3 = s(px, py, cx, cy, ax, ay);
  const bool neg = d1 < 0 || d2 < 0 || d3 < 0, pos = d1 > 0 || d2 > 0 || d3 > 0;
  return !(neg && pos);
}

// Tests the centre of every pixel in the image, so corners may lie outside the image, and a sliver
// that covers no pixel centre draws nothing.
void triangle(Img& img, double ax, double ay, double bx, double by, double cx, double cy, Color c) {
  for (int y = 0; y < img.h; ++y)
    for (int x = 0; x < img.w; ++x)
      if (in_triangle(x + 0.5, y + 0.5, ax, ay, bx, by, cx, cy)) img.set(x, y, c);
}

// Light from the upper left: pixels on the upper-left rim get the light shade, those on
// the lower-right rim the dark one.
void rim_shade(Img& img, const Ramp& r) {
  // Neighbours are read from a copy, so each decision rests on the flat layer and not on shades
  // already written.
  Img src = img;
  for (int y = 0; y < img.h; ++y)
    for (int x = 0; x < img.w; ++x) {
      // Only pixels still in the exact middle shade are shaded; pattern pixels of another colour
      // stay flat.
      if (!src.solid(x, y) || !(src.at(x, y) == r.mid)) continue;
      // The dark test comes first, so a part one pixel high, open both above and below, turns dark
      // and not light.
      if (!src.solid(x, y + 1) || !src.solid(x + 1, y + 1)) img.set(x, y, r.dk);
      else if (!src.solid(x - 1, y - 1) || !src.solid(x, y - 1)) img.set(x, y, r.hi);
    }
}

// Folds two numbers into one seed. The arithmetic is unsigned, so a large product wraps round
// harmlessly, and with the same a two different values of b always give different Rng seeds.
uint64_t mixbits(uint64_t a, uint64_t b) {
  Rng r(a * 1000003 + b);
  return r.next();
}

// Good for one frame only: the layers and the inner-ear points are members that layout() adds to,
// so a second paint() would draw over the first. It keeps references to the context, look and
// pose, which must outlive it.
class CatPainter {
 public:
  CatPainter(const Ctx& ctx, const CatLook& look, const Pose& p) : ctx_(ctx), look_(look), p_(p) {
    coat_ = ramp(look.coat);
    // With no pattern coat, given as an empty name or "-", pat_ keeps its initial white.
    if (!look.pattern_coat.empty() && look.pattern_coat != "-") pat_ = ctx.c("coat_" + look.pattern_coat);
    // Calico needs two patch colours that differ: black patches are paired with ginger, any other
    // pattern coat with black.
    if (look.pattern == "calico") second_ = ctx.c(look.pattern_coat == "black" ? "coat_ginger" : "coat_black");
  }

  // Draw order is depth order: tail and ears lie behind the body and head, and the arms go over
  // everything. The outline is made once on the merged picture, so it follows the whole silhouette
  // instead of ringing each part.
  Img paint() {
    layout();
    Img out(kCatW, kCatH);
    out.draw(finish(tail_), 0, 0);
    out.draw(finish(ears_), 0, 0);
    out.draw(finish(body_), 0, 0);
    out.draw(finish(feet_), 0, 0);
    out.draw(finish(head_), 0, 0);
    out.draw(finish(arms_), 0, 0);
    furlow_tufts(out);
    out.outline(ctx_.c("outline"));
    face(out);
    accessory(out);
    if (p_.eyes == kStruck) stars(out);
    return out;
  }

 private:
  // Needs three palette entries for each coat: "ginger" looks up coat_ginger_hi, coat_ginger and
  // coat_ginger_dk.
  Ramp ramp(const std::string& coat) const {
    return {ctx_.c("coat_" + coat + "_hi"), ctx_.c("coat_" + coat), ctx_.c("coat_" + coat + "_dk")};
  }
  bool is(const char* pattern) const { return look_.pattern == pattern; }

  void layout() {
    // Everything is measured up from this row, so lift moves the whole cat. With lift 0 it is the
    // last row but one, leaving one row below for the outline.
    const double A = kCatH - 2 - p_.lift;  // the lowest row the cat reaches
    const double sx = p_.sx, sy = p_.sy;
    const double leg_len = p_.legs == kHang ? 2.0 : p_.legs == kReach ? 2.0 : 0.0;
    // Body
    body_.rx = 4.2 * sx;
    body_.ry = 3.2 * sy;
    body_.cx = kCx;
    // Worked for pose 4 (scales 1, tucked): the body centre is A - 3.2 and its top A - 6.4; the
    // head centre is then A - 8.8 and its top A - 13.4. Changing a body size therefore shifts the
    // head, ears and headwear too.
    body_.cy = A - leg_len - body_.ry + 0.5 - (p_.legs == kTuck ? 0.5 : 0);
    body_.img.ellipse(body_.cx, body_.cy, body_.rx, body_.ry, coat_.mid);
    const double body_top = body_.cy - body_.ry;
    // Head, overlapping the body's top
    head_.rx = 6.0 * sx;
    head_.ry = 4.6 * sy;
    head_.cx = kCx;
    head_.cy = body_top - head_.ry + 2.2 * sy;
    head_.img.ellipse(head_.cx, head_.cy, head_.rx, head_.ry, coat_.mid);
    head_top_ = head_.cy - head_.ry;
    // Ears
    ears(sx, sy);
    // Feet
    feet_.cx = kCx;
    feet_.cy = A;
    feet_.rx = 4;
    feet_.ry = 2;
    // Hanging and reaching legs are equally long; only this spacing sets them apart.
    const double spread = (p_.legs == kReach ? 3.0 : 2.2) * sx;
    for (int s : {-1, 1}) {
      const double fx = kCx + s * spread;
      if (p_.legs == kStand) {
        feet_.img.ellipse(fx, A - 0.3, 1.3 * sx, 0.8, coat_.mid);
      } else if (p_.legs == kTuck) {
        // Tucked feet hang on the body's lower edge and not on row A, so they follow the body when
        // it is squashed.
        feet_.img.ellipse(kCx + s * 2.6 * sx, body_.cy + body_.ry - 0.6, 1.2, 0.8, coat_.mid);
      } else {
        // Legs start inside the body so that no gap shows, and end on row A. With a leg length of
        // 2 the body ends at A - 1.5, so the rectangle starts at row A - 3 and is 4 rows high: A -
        // 3 to A.
        feet_.img.rect(int(std::floor(fx - 0.5)), int(std::floor(body_.cy + body_.ry - 1)), 2,
                       int(std::ceil(A - (body_.cy + body_.ry - 1))) + 1, coat_.mid);
      }
    }
    // Arms
    arms_.cx = kCx;
    arms_.cy = body_.cy;
    arms_.rx = 6;
    arms_.ry = 3;
    for (int s : {-1, 1}) {
      Arms a = p_.arms;
      if (look_.accessory == "lucky" && s < 0) a = kUp;  // the lucky cat beckons
      // The position for arms at the sides; the raised and held-out cases below replace it.
      double ax = kCx + s * (body_.rx - 0.3), ay = body_.cy + 0.8;
      if (a == kUp) {
        ax = kCx + s * (body_.rx + 0.6);
        ay = body_top - 0.2;
      } else if (a == kOut) {
        ax = kCx + s * (body_.rx + 1.2);
        ay = body_.cy - 0.3;
      }
      arms_.img.ellipse(ax, ay, 1.1, 1.1, coat_.mid);
    }
    // Tail: an arc up from the body's right side, swinging with the pose.
    tail_.cx = kCx + 6;
    tail_.cy = body_.cy - 3;
    tail_.rx = 3;
    tail_.ry = 4;
    const double base_x = kCx + body_.rx - 1.0, base_y = body_.cy + 1.0;
    // Eleven overlapping discs from base to tip. The swing grows with t squared, so the base stays
    // attached while the tip moves most: a tail value of -0.8 puts the tip about 2.0 right of the
    // base, 0.9 about 4.55.
    for (int i = 0; i <= 10; ++i) {
      const double t = i / 10.0;
      const double x = base_x + 3.2 * std::sin(t * 1.6) + p_.tail * t * t * 1.5;
      const double y = base_y - 6.0 * t * sy;
      tail_.img.ellipse(x, y, 0.8, 0.8, coat_.mid);
      // Kept for pattern(), which colours the rows near the tip on some coats.
      if (i == 10) tail_tip_ = {x, y};
    }
  }

  // Needs head_top_, so layout() calls it once the head is placed. The ears' lower edges may run
  // into the head's area, as the head is drawn over them later.
  void ears(double sx, double sy) {
    ears_.cx = kCx;
    ears_.cy = head_top_;
    ears_.rx = 6;
    ears_.ry = 2;
    const std::string& kind = look_.ears;
    const double up = p_.ears_up ? 0.8 : 0.0;
    for (int s : {-1, 1}) {
      const double apex_x = kCx + s * 4.3 * sx, base_y = head_top_ + 2.2 * sy;
      if (kind == "round") {
        ears_.img.ellipse(kCx + s * 4.0 * sx, head_top_ + 0.6 - up * 0.5, 1.7, 1.7, coat_.mid);
        inner_.push_back({kCx + s * 4.0 * sx, head_top_ + 0.6 - up * 0.5});
      } else if (kind == "folded") {
        // No inner-ear point is recorded here, so finish() leaves folded ears plain.
        triangle(ears_.img, kCx + s * 1.8 * sx, head_top_ + 0.6, kCx + s * 5.6 * sx, head_top_ + 1.2,
                 kCx + s * 4.8 * sx, head_top_ - 1.4 - up, coat_.mid);
      } else {
        // Any kind other than round or folded gets a pointed ear; "tall" only lengthens it, and
        // "tufted" adds one dark pixel above the apex.
        const double tall = kind == "tall" ? 1.3 : 0.0;
        const double apex_y = head_top_ - 2.6 * sy - tall - up;
        triangle(ears_.img, apex_x, apex_y, kCx + s * 1.3 * sx, base_y - 0.5, kCx + s * 6.2 * sx,
                 base_y + 0.8, coat_.mid);
        // A little toward the middle of the head and below the apex, so the inner colour sits
        // within the ear.
        inner_.push_back({apex_x - s * 0.3, apex_y + 1.8});
        if (kind == "tufted") ears_.img.set(int(std::floor(apex_x)), int(std::floor(apex_y)) - 1, coat_.dk);
        // Done here because pattern() has no ear rule for these two coats. Only pointed ears get
        // the coloured tip.
        if (is("tipped") || is("points"))
          for (int dy = 0; dy < 2; ++dy) ears_.img.shade(int(std::floor(apex_x)), int(std::floor(apex_y)) + dy, pat_);
      }
    }
  }

  // Pattern colour of a pixel of a part, or the coat (mid) when the pattern leaves it.
  void pattern(Part& part, const char* which) {
    const std::string w = which;
    // The part name goes into the seed so that parts get different blobs: "head" adds 4 * 31 + 104
    // = 228, "body" 222. The frame does not, so a cat keeps its markings through all its poses.
    Rng rng(mixbits(look_.seed, w.size() * 31 + w[0]));
    for (int y = 0; y < kCatH; ++y)
      for (int x = 0; x < kCatW; ++x) {
        // Clear pixels are skipped, so a pattern never widens the part.
        if (!part.img.solid(x, y)) continue;
        // Position relative to the part's ellipse: 0 at the centre, about -1 and 1 at the edges,
        // with v growing downward. Marks given in u and v stretch with the pose; those given in x
        // or y keep to fixed columns or rows.
        const double u = (x + 0.5 - part.cx) / part.rx, v = (y + 0.5 - part.cy) / part.ry;
        bool mark = false;
        Color c = pat_;
        if (is("tabby")) {
          // Three forehead stripes in fixed columns, plus a dash on each cheek. On an unscaled
          // head column 14 gives u = 5 / 6 = 0.83 and is marked, while column 13 gives 0.67 and is
          // not.
          if (w == "head") mark = (v < -0.45 && (x == 9 || x == 7 || x == 12) && y > head_top_ + 0.5) ||
                                  (std::abs(u) > 0.72 && std::abs(v - 0.15) < 0.12);
          // Every third row is striped on the flanks only; the middle of the belly keeps the coat
          // colour.
          if (w == "body") mark = std::abs(u) > 0.35 && (y % 3 == 0);
          if (w == "tail") mark = (x + y) % 3 == 0;
          if (w == "arms") mark = y % 2 == 0;
        } else if (is("tuxedo")) {
          if (w == "head") mark = v > 0.25 && std::abs(u) < 0.5;
          if (w == "body") mark = std::abs(u) < 0.5;
          if (w == "feet" || w == "arms") mark = true;
        } else if (is("bicolor")) {
          if (w == "head") mark = v > 0.3;
          if (w == "body") mark = v > -0.3;
          if (w == "feet" || w == "arms") mark = true;
        } else if (is("points")) {
          if (w == "head") mark = std::abs(u) < 0.55 && v > -0.25;
          if (w == "feet" || w == "arms" || w == "tail") mark = true;
        } else if (is("socks")) {
          if (w == "feet" || w == "arms") mark = true;
          if (w == "head") mark = v > 0.45 && std::abs(u) < 0.3;
        } else if (is("mask")) {
          if (w == "head") mark = std::abs(v + 0.02) < 0.3 && std::abs(u) < 0.86;
          if (w == "tail") mark = (x + y) % 3 == 0;
        } else if (is("star")) {
          if (w == "head") {
            // A small plus on the forehead: the upright arm is only column 9, since columns 8 and
            // 10 are exactly 1 away, and the crossbar covers columns 8 to 10.
            const double sxp = kCx, syp = head_top_ + 2.2;
            mark = (std::abs(x + 0.5 - sxp) < 1 && std::abs(y + 0.5 - syp) < 1.6) ||
                   (std::abs(x + 0.5 - sxp) < 1.6 && std::abs(y + 0.5 - syp) < 0.6);
          }
          if (w == "body") mark = std::abs(u) < 0.3 && v > 0;
        } else if (is("heart")) {
          if (w == "body") {
            const double hx = std::abs(u) * 2.2, hy = v * 1.6 + 0.2;
            mark = hx * hx + std::pow(hy - std::sqrt(std::abs(hx)) * 0.9, 2) < 0.85;
          }
          if (w == "head") mark = v > 0.45 && std::abs(u) < 0.25;
        } else if (is("tipped")) {
          // The tail rises to its tip, so "near the tip" means a small y: with the tip at 5.0,
          // rows up to 7 are coloured.
          if (w == "tail") mark = y < tail_tip_.second + 2.5;
          if (w == "head") mark = v > 0.5 && std::abs(u) < 0.3;
        } else if (is("lucky")) {
          if (w == "head") mark = v > 0.28 && std::abs(u) < 0.55;
          if (w == "body") mark = std::abs(u) < 0.45;
          if (w == "tail") mark = y < tail_tip_.second + 1.5;
        } else if (is("furlow")) {
          if (w == "head") mark = v > 0.35 && std::abs(u) < 0.42;
          if (w == "body") mark = std::abs(u) < 0.4 && v < 0.3;
          if (w == "tail") mark = y < tail_tip_.second + 1.5;
        }
        // Alpha 254 tags the pixel as pattern until finish() makes it opaque again.
        if (mark) part.img.set(x, y, Color{c.r, c.g, c.b, 254});
      }
    // Random blobs go on after the pixel loop and apply to every part, ears included: two large
    // ones for calico, one in each patch colour, or three small ones for spots.
    if (is("calico") || is("spots")) {
      const int blobs = is("calico") ? 2 : 3;
      for (int i = 0; i < blobs; ++i) {
        // The factor 0.8 keeps blob centres off the part's edge. The draws come in the order x, y,
        // radius; adding or reordering one changes the markings of existing cats.
        const double bx = part.cx + rng.range(-part.rx, part.rx) * 0.8;
        const double by = part.cy + rng.range(-part.ry, part.ry) * 0.8;
        const double r = is("calico") ? rng.range(1.5, 2.6) : rng.range(0.6, 1.1);
        const Color bc = is("calico") && i % 2 ? second_ : pat_;
        // Drawn on a scratch layer and copied only where the part is solid, which clips the blob
        // to the part.
        Img blob(kCatW, kCatH);
        blob.ellipse(bx, by, r * 1.2, r, Color{bc.r, bc.g, bc.b, 254});
        for (int y = 0; y < kCatH; ++y)
          for (int x = 0; x < kCatW; ++x)
            if (blob.solid(x, y) && part.img.solid(x, y)) part.img.set(x, y, blob.at(x, y));
      }
    }
  }

  // The part is recognised by its address, so it must be one of the members and not a copy;
  // anything unrecognised is treated as ears.
  Img finish(Part& part) {
    const char* name = &part == &head_ ? "head" : &part == &body_ ? "body" : &part == &tail_ ? "tail"
                       : &part == &arms_ ? "arms" : &part == &feet_ ? "feet" : "ears";
    // The pattern goes first so that the rim shading sees which pixels are still plain coat.
    pattern(part, name);
    rim_shade(part.img, coat_);
    // Pattern pixels were marked with alpha 254; make them opaque again.
    for (Color& c : part.img.px)
      if (c.a == 254) c.a = 255;
    if (&part == &ears_)
      for (auto [ix, iy] : inner_) {
        // Round ears get one pixel of inner colour, pointed ones a second pixel below it.
        ears_.img.shade(int(std::floor(ix)), int(std::floor(iy)), ctx_.c("cat_inner_ear"));
        if (look_.ears != "round") ears_.img.shade(int(std::floor(ix)), int(std::floor(iy)) + 1, ctx_.c("cat_inner_ear"));
      }
    return part.img;
  }

  // Runs before the outline, so the tufts become part of the silhouette. They stay in the flat
  // middle shade, as rim shading is already over.
  void furlow_tufts(Img& out) {
    if (!is("furlow")) return;
    // The partner family: fluffy cheeks that stick out on both sides.
    const int y = int(std::floor(head_.cy + head_.ry * 0.35));
    const int l = int(std::floor(head_.cx - head_.rx)) - 1, r = int(std::floor(head_.cx + head_.rx));
    out.set(l, y, coat_.mid);
    out.set(l + 1, y + 1, coat_.mid);
    out.set(r + 1, y, coat_.mid);
    out.set(r, y + 1, coat_.mid);
  }

  // Any other eye name gives plain cat_eye, the same colour as the dark part of the eye.
  Color iris() const {
    if (look_.eyes == "green") return ctx_.c("cat_eye_green");
    if (look_.eyes == "blue") return ctx_.c("cat_eye_blue");
    if (look_.eyes == "gold") return ctx_.c("cat_eye_gold");
    return ctx_.c("cat_eye");
  }

  // Runs after the outline, so the features lie on top of it, and leaves ey_, lx_ and rx_ set for
  // accessory().
  void face(Img& out) {
    const Color eye = ctx_.c("cat_eye"), shine = ctx_.c("cat_eye_shine"), ir = iris();
    ey_ = int(std::lround(head_.cy - 0.6 * p_.sy));
    // Each eye is two columns wide and moves by whole pixels, so squash hardly shifts it: a width
    // scale of 1.0 or 1.2 puts the left eye at column 5, and 0.8 at column 6.
    lx_ = int(std::floor(kCx - 2.6 * p_.sx)) - 1;
    rx_ = kCatW - 2 - lx_;  // mirror of the left eye's first column
    for (int x0 : {lx_, rx_}) {
      switch (p_.eyes) {
        case kOpen:
          // The shine is in the upper right of both eyes, not mirrored, as if one light fell on
          // them.
          out.set(x0, ey_, eye);
          out.set(x0 + 1, ey_, shine);
          out.set(x0, ey_ + 1, ir);
          out.set(x0 + 1, ey_ + 1, ir);
          break;
        case kWide:
          out.set(x0, ey_, ir);
          out.set(x0 + 1, ey_, shine);
          out.set(x0, ey_ + 1, eye);
          out.set(x0 + 1, ey_ + 1, ir);
          // Wide eyes are one row taller than open ones, growing upward so that the nose keeps its
          // place.
          out.set(x0, ey_ - 1, eye);
          out.set(x0 + 1, ey_ - 1, eye);
          break;
        case kSqueeze:
          out.set(x0, ey_ + 1, eye);
          out.set(x0 + 1, ey_, eye);
          out.set(x0 + 2 * (x0 == lx_ ? 0 : 0), ey_ + 1, eye);
          break;
        case kStruck: {
          // A cross is three columns wide, so it is centred on the outer column of each eye; this
          // spaces the two evenly about the middle.
          const int cx = x0 == lx_ ? x0 : x0 + 1;
          for (int d = -1; d <= 1; ++d) {
            out.set(cx + d, ey_ + d, eye);
            out.set(cx + d, ey_ - d, eye);
          }
          break;
        }
      }
    }
    if (p_.eyes == kSqueeze) {  // mirror the squint on the right eye
      out.set(rx_, ey_, eye);
      out.set(rx_ + 1, ey_ + 1, eye);
      out.set(rx_ + 1, ey_, coat_at(out, rx_ + 1, ey_ + 2));
    }
    out.set(9, ey_ + 2, ctx_.c("cat_nose"));
    out.set(10, ey_ + 2, ctx_.c("cat_nose"));
    const Color mouth = ctx_.c("outline_soft");
    // A struck cat has an open mouth with red below; otherwise only the two corners of the mouth
    // are drawn.
    if (p_.eyes == kStruck) {
      out.set(9, ey_ + 3, mouth);
      out.set(10, ey_ + 3, mouth);
      out.set(9, ey_ + 4, ctx_.c("acc_red_dk"));
      out.set(10, ey_ + 4, ctx_.c("acc_red_dk"));
    } else {
      out.set(8, ey_ + 3, mouth);
      out.set(11, ey_ + 3, mouth);
    }
    if (look_.coat != "black" && look_.coat != "choc") {
      // The blush sits one column outside each eye, level with the nose.
      out.blend(lx_ - 1, ey_ + 2, ctx_.c("cat_blush"));
      out.blend(rx_ + 2, ey_ + 2, ctx_.c("cat_blush"));
    }
  }

  Color coat_at(const Img& img, int x, int y) const { return img.at(x, y).a ? img.at(x, y) : coat_.mid; }

  // Accessories are drawn on their own layer and outlined on their own.
  void accessory(Img& out) {
    const std::string& a = look_.accessory;
    if (a == "none") return;
    const Color ac = look_.accessory_color == "-" ? ctx_.c("acc_red") : ctx_.c(look_.accessory_color);
    const Color ad = dark_of(look_.accessory_color);
    Img L(kCatW, kCatH);
    // top and neck are taken from the laid-out head and body, so hats and collars ride up and down
    // with the pose, while most columns are fixed.
    const int top = int(std::floor(head_top_));
    const int neck = int(std::floor(body_.cy - body_.ry + 1.5));
    const Color gold = ctx_.c("acc_gold"), gold_dk = ctx_.c("acc_gold_dk"), white = ctx_.c("acc_white");
    // Eyewear is painted straight onto the cat and turns this off; the layer then stays blank.
    bool outline_layer = true;
    if (a == "bow") {
      const int bx = 4, by = top;
      // The first entry spells out std::pair because the type of the whole list is deduced from
      // it; the bare braces after it could not supply one.
      for (auto [x, y] : {std::pair{0, 0}, {0, 1}, {0, 2}, {1, 1}, {3, 0}, {3, 1}, {3, 2}, {2, 1}})
        L.set(bx + x, by + y, ac);
      L.set(bx + 1, by + 1, ad);
      L.set(bx + 2, by + 1, ad);
    } else if (a == "collar" || a == "lucky" || a == "furlow") {
      const Color band = a == "lucky" ? ctx_.c("acc_red") : a == "furlow" ? ctx_.c("petal_pink") : ac;
      // The band goes directly onto the cat and so gets no outline of its own; the tag, bell or
      // pendant goes on the layer and does.
      for (int x = 7; x <= 12; ++x) out.set(x, neck, band);
      if (a == "collar") {
        L.set(9, neck + 1, gold);
        L.set(10, neck + 1, gold_dk);
      } else if (a == "lucky") {
        L.ellipse(9.5, neck + 1.5, 1.5, 1.5, gold);
        L.set(9, neck + 1, ctx_.c("gold_hi"));
        L.set(10, neck + 2, gold_dk);
      } else {
        // With the two upper corners cleared below, the pendant is 2, 4 and 2 pixels wide from top
        // to bottom.
        for (auto [x, y] : {std::pair{8, 1}, {9, 1}, {10, 1}, {11, 1}, {8, 2}, {9, 2}, {10, 2}, {11, 2}, {9, 3}, {10, 3}})
          L.set(x, neck + y, ctx_.c("acc_pink"));
        L.set(9, neck + 1, ctx_.c("petal_white"));
        L.set(8, neck + 1, kClear);
        L.set(11, neck + 1, kClear);
        L.set(8, neck + 2, ctx_.c("acc_pink"));
      }
      if (a == "lucky") {  // sparkles around the lucky cat
        out.set(2, top + 2, ctx_.c("gold_hi"));
        out.set(17, top + 4, ctx_.c("gold_hi"));
        out.set(16, top + 3, ctx_.c("gold"));
      }
    } else if (a == "scarf") {
      for (int x = 6; x <= 13; ++x) {
        L.set(x, neck, ac);
        L.set(x, neck + 1, (x % 2) ? ac : ad);
      }
      L.set(12, neck + 2, ac);
      L.set(13, neck + 3, ad);
    } else if (a == "bowtie") {
      for (auto [x, y] : {std::pair{7, 0}, {7, 1}, {7, 2}, {8, 1}, {11, 1}, {12, 0}, {12, 1}, {12, 2}, {9, 1}, {10, 1}})
        L.set(x, neck + y, ac);
      L.set(9, neck + 1, ad);
      L.set(10, neck + 1, ad);
    } else if (a == "crown") {
      for (int x = 7; x <= 12; ++x) {
        L.set(x, top, gold);
        L.set(x, top - 1, gold);
      }
      // The gaps at columns 8 and 11 separate the crown's points.
      for (int x : {7, 9, 10, 12}) L.set(x, top - 2, gold);
      L.set(9, top - 1, ac);
      L.set(10, top - 1, ac);
      L.set(7, top, gold_dk);
      L.set(12, top, gold_dk);
    } else if (a == "tophat") {
      for (int x = 6; x <= 13; ++x) L.set(x, top, ctx_.c("acc_black"));
      for (int y = top - 4; y < top; ++y)
        for (int x = 7; x <= 12; ++x) L.set(x, y, ctx_.c("acc_black"));
      // A black accessory colour would vanish against the hat, so the band turns red in that case.
      for (int x = 7; x <= 12; ++x) L.set(x, top - 1, ac == ctx_.c("acc_black") ? ctx_.c("acc_red") : ac);
      L.set(8, top - 4, ctx_.c("coat_black_hi"));
    } else if (a == "partyhat") {
      // Integer division widens the cone every second row: columns 9-10 twice, 8-11 twice, then
      // 7-12, in alternating white and colour.
      for (int r = 0; r < 5; ++r)
        for (int x = 9 - r / 2; x <= 10 + r / 2; ++x) L.set(x, top - 4 + r, (r % 2) ? ac : white);
      L.set(9, top - 5, ctx_.c("acc_yellow"));
      L.set(10, top - 5, ctx_.c("acc_yellow"));
    } else if (a == "beanie") {
      L.ellipse(9.5, top + 0.5, 4.2, 2.2, ac);
      for (int x = 5; x <= 14; ++x) L.set(x, top + 2, ad);
      L.set(9, top - 2, white);
      L.set(10, top - 2, white);
      for (int x = 6; x <= 13; ++x) L.shade(x, top + 3, kClear);
    } else if (a == "flower") {
      const int fx = 14, fy = top + 1;
      for (auto [dx, dy] : {std::pair{0, -1}, {0, 1}, {-1, 0}, {1, 0}}) L.set(fx + dx, fy + dy, ac);
      L.set(fx, fy, ctx_.c("acc_yellow"));
    } else if (a == "glasses" || a == "sunglasses") {
      outline_layer = false;
      const Color f = a == "sunglasses" ? ctx_.c("acc_black") : ac;
      for (int x0 : {lx_, rx_}) {
        eye_ring(out, x0, f);
        if (a == "sunglasses") {
          for (int x = x0; x <= x0 + 1; ++x) {
            out.set(x, ey_, f);
            out.set(x, ey_ + 1, f);
          }
          out.set(x0, ey_, ctx_.c("metal_hi"));
        }
      }
      // The bridge fills just the gap between the two rings, whose inner columns are lx_ + 2 and
      // rx_ - 1.
      for (int x = lx_ + 3; x < rx_ - 1; ++x) out.set(x, ey_, f);
    } else if (a == "monocle") {
      outline_layer = false;
      eye_ring(out, rx_, gold);
      out.set(rx_ + 2, ey_ + 3, gold_dk);
      out.set(rx_ + 3, ey_ + 4, gold_dk);
    } else if (a == "eyepatch") {
      outline_layer = false;
      // Covers the left eye with a margin of one pixel at the sides and above; the strap then runs
      // up to the right of the head.
      for (int x = lx_ - 1; x <= lx_ + 2; ++x)
        for (int y = ey_ - 1; y <= ey_ + 1; ++y) out.set(x, y, ctx_.c("acc_black"));
      out.line(lx_ + 2, ey_ - 1, 15, top + 1, ctx_.c("acc_black"));
    } else if (a == "bandana") {
      // Each row loses a column at both ends, 8, 6 then 4 wide, which makes a point; every third
      // pixel is white.
      for (int r = 0; r < 3; ++r)
        for (int x = 6 + r; x <= 13 - r; ++x) L.set(x, neck + r, (x + r) % 3 ? ac : white);
    } else if (a == "headphones") {
      for (int x = 6; x <= 13; ++x) L.set(x, top - 1, ad);
      L.set(5, top, ad);
      L.set(14, top, ad);
      for (int s : {-1, 1}) {
        const int cx = s < 0 ? 2 : 16;
        L.rect(cx, int(std::floor(head_.cy)) - 2, 2, 3, ac);
      }
    } else if (a == "halo") {
      // The ring is open in the middle and its lower edge is two rows above the head top, so it
      // seems to float.
      for (int x = 7; x <= 12; ++x) {
        L.set(x, top - 4, gold);
        L.set(x, top - 2, gold_dk);
      }
      L.set(6, top - 3, gold);
      L.set(13, top - 3, gold);
    } else if (a == "antenna") {
      for (int s : {-1, 1}) {
        const int x = s < 0 ? 7 : 12;
        L.set(x, top - 1, ctx_.c("acc_black"));
        L.set(x + s, top - 2, ctx_.c("acc_black"));
        L.set(x + s, top - 3, ac);
      }
    } else if (a == "sprout") {
      L.set(9, top - 1, ctx_.c("acc_green_dk"));
      L.set(9, top, ctx_.c("acc_green_dk"));
      L.set(8, top - 2, ctx_.c("acc_green"));
      L.set(7, top - 2, ctx_.c("acc_green"));
      L.set(10, top - 2, ctx_.c("acc_green"));
      L.set(11, top - 3, ctx_.c("acc_green"));
    } else if (a == "starclip") {
      const int sx = 5, sy = top + 1;
      for (auto [dx, dy] : {std::pair{0, -1}, {0, 1}, {-1, 0}, {1, 0}, {0, 0}}) L.set(sx + dx, sy + dy, ctx_.c("acc_yellow"));
      L.set(sx, sy, white);
    }
    // Outlined before it is drawn on the cat, so the accessory also stands out where it overlaps
    // the fur.
    if (outline_layer) L.outline(ctx_.c("outline"));
    out.draw(L, 0, 0);
  }

  // Only the listed colours are looked up with a "_dk" name: acc_blue gives acc_blue_dk, while
  // acc_black gives outline_soft. A new colour with its own dark shade has to be added to the
  // list.
  Color dark_of(const std::string& name) const {
    if (name == "-" || name.empty()) return ctx_.c("acc_red_dk");
    const std::string d = name + "_dk";
    static const char* known[] = {"acc_red", "acc_blue", "acc_green", "acc_yellow", "acc_purple",
                                  "acc_pink", "acc_gold", "acc_teal"};
    for (const char* k : known)
      if (name == k) return ctx_.c(d);
    return ctx_.c("outline_soft");
  }

  // A 4 x 4 ring round the eye whose left column is x0 (glasses, monocle).
  void eye_ring(Img& out, int x0, Color c) const {
    // With x0 = 5 the ring spans columns 4 to 7 and rows ey_ - 1 to ey_ + 2, leaving the 2 x 2 eye
    // free.
    for (int x = x0 - 1; x <= x0 + 2; ++x) {
      out.set(x, ey_ - 1, c);
      out.set(x, ey_ + 2, c);
    }
    for (int y = ey_; y <= ey_ + 1; ++y) {
      out.set(x0 - 1, y, c);
      out.set(x0 + 2, y, c);
    }
  }

  // The stars have fixed places near the top of the frame and do not follow the head. They are
  // drawn last, so they also cover a hat.
  void stars(Img& out) {
    const Color y = ctx_.c("flame_yellow"), w = ctx_.c("star_hi");
    for (auto [sx, sy] : {std::pair{3, 1}, {16, 2}}) {
      out.set(sx, sy, w);
      out.set(sx - 1, sy, y);
      out.set(sx + 1, sy, y);
      out.set(sx, sy - 1, y);
      out.set(sx, sy + 1, y);
    }
    out.set(10, 0, y);
  }

  const Ctx& ctx_;
  const CatLook& look_;
  const Pose& p_;
  Ramp coat_;
  Color pat_{255, 255, 255, 255}, second_{0, 0, 0, 255};
  Part head_, body_, ears_, tail_, arms_, feet_;
  // From here down, values passed between steps: layout() fills the head top, inner-ear points and
  // tail tip, face() the eye row and columns.
  double head_top_ = 0;
  std::vector<std::pair<double, double>> inner_;
  std::pair<double, double> tail_tip_{0, 0};
  int ey_ = 0, lx_ = 0, rx_ = 0;
};

}  // namespace

// frame indexes the pose table directly, so it must be from 0 to kCatFrames - 1. Each call makes a
// new painter, so nothing carries over between frames.
Img draw_cat(const Ctx& ctx, const CatLook& look, int frame) {
  CatPainter painter(ctx, look, kPoses[frame]);
  return painter.paint();
}

}  // namespace ag
