#include "course/clouds.h"

#include <array>

#include "course/cat_coin.h"
#include "platform/draw.h"
#include "run/background.h"
#include "run/player.h"
#include "run/row_request.h"
#include "run/wall.h"
#include "run/wall_creator.h"

namespace mc {

namespace {

// Depths: the cloud stands with the ledges, its front layer in front of the cat (10) and
// behind the run controller's HUD (0), so that the cat stands in the cloud rather than on
// it; the background cloud just in front of the sky.
constexpr int kCloudDepth = wall::kDepth;
constexpr int kCloudFrontDepth = 5;
constexpr int kBackgroundCloudDepth = background::kDepth - 1;

// --- the row ---
constexpr double kCloudSize = 110;
constexpr std::array<double, 12> kCloudDisplace = {60,  70,  80,  90,  100,  150,
                                                   -60, -70, -80, -90, -100, -150};
constexpr std::array<int, 2> kCloudSelect = {1, 2};  // cloudwall_1, cloudwall_2
// A cloud's centre from the gap's centre, before size / 2: the pair's centres stand
// 2 * 375 + 110 = 860 apart.
constexpr double kCloudPieceOffset = 375;
// The background cloud stands this far left of the generator's x.
constexpr std::array<double, 4> kBackgroundCloudOffset = {50, 100, -150, -100};

// --- the first kind's coin: kCoinAboveRow above the cloud, on the gap side ---
constexpr double kCoinFromX = 370;
constexpr std::array<double, 9> kRightCloudCoinShift = {-20, -30, -40, -80, -100, -120, -140, -180, -160};
constexpr std::array<double, 10> kLeftCloudCoinShift = {20, 30, 40, 60, 80, 100, 120, 160, 180, 140};
// One cloud in six carries a coin (one in two for the lucky cat).
constexpr int kCoinDraw = 5;

// The background cloud's bottom edge stands this far above its y.
constexpr double kBackgroundCloudBottomAbove = 5;

// Frames of the cloud pictures.
constexpr int kCloudFrame = 0;
constexpr int kFrontFrame = 1;

// Draws a frame by its top-left corner at five times its size. The pieces of this stretch
// are placed by their edges (centred on x, offsets from there), so the picture's origin
// does not move them.
void draw_by_edges(Draw& d, const Sprite& s, int frame, double left, double top) {
  d.sprite_stretched(s, frame, left, top, s.w * kArtScale, s.h * kArtScale);
}
// The left edge of a picture centred on x.
double centred_left(const Sprite& s, double x) { return x - s.w * kArtScale / 2; }
// The top edge of a picture whose bottom edge would stand at y.
double top_on(const Sprite& s, double y) { return y - s.h * kArtScale; }

// The every-frame rule of a cloud and its front layer: the desktop key, then, while the
// cat exists, the drag rule and removal once more than `remove_below` under the room's
// bottom edge. True when the rule ran and the piece is still there.
bool cloud_piece_step(Instance& piece, Globals& g, DragFields& drag, double remove_below) {
  World& w = piece.world();
  drag_desktop_key(piece, g, drag);
  if (!w.exists<player>()) return false;
  drag_step(piece, g, drag, true);
  if (piece.y > w.room_height() + remove_below) piece.destroy();
  return piece.alive();
}

}  // namespace

// --- front layer ---

template <class T, size_t Kind>
void cloud_front<T, Kind>::on_create() {
  this->depth = kCloudFrontDepth;
  this->groups = group_noncollision_scroll | group_scrolled;
  drag_init(drag, this->x);
}

template <class T, size_t Kind>
void cloud_front<T, Kind>::on_step() {
  cloud_piece_step(*this, this->globals(), drag, kCloudFrontRemoveBelow);
}

template <class T, size_t Kind>
void cloud_front<T, Kind>::on_draw(Draw& d) {
  const CloudKind& k = kCloudKinds[Kind];
  const Sprite& s = this->world().sprites.get(k.picture);
  d.alpha = 1;
  draw_by_edges(d, s, kFrontFrame, centred_left(s, this->x), top_on(s, this->y) + k.front_top_below);
}

template <class T, size_t Kind>
void cloud_front<T, Kind>::describe(FieldWriter& out) const {
  describe_drag(drag, out);
}

template class cloud_front<cloudwall_1_2, 0>;
template class cloud_front<cloudwall_2_2, 1>;

// --- cloud ledge ---

template <class T, class Front, size_t Kind>
void cloud_ledge<T, Front, Kind>::on_create() {
  World& w = this->world();
  this->depth = kCloudDepth;
  this->groups = group_wall | group_scrolled;
  this->mask_from_sprite(w.sprites.get(kCloudKinds[Kind].picture));
  drag_init(drag, this->x);
  if (kCloudKinds[Kind].carries_coin) maybe_lay_coin();
  w.template create<Front>(this->x, this->y);
}

template <class T, class Front, size_t Kind>
void cloud_ledge<T, Front, Kind>::maybe_lay_coin() {
  World& w = this->world();
  if (!coin_chance(w, kCoinDraw)) return;
  const double x = this->x;
  const bool right_cloud = x > w.view.left() + w.view.w / 2.0;
  const double coin_x = right_cloud ? x - kCoinFromX - w.random.choose(kRightCloudCoinShift)
                                    : x + kCoinFromX - w.random.choose(kLeftCloudCoinShift);
  lay_coin(w, coin_x, this->y - kCoinAboveRow);
}

template <class T, class Front, size_t Kind>
void cloud_ledge<T, Front, Kind>::on_step() {
  World& w = this->world();
  if (!cloud_piece_step(*this, this->globals(), drag, kCloudRemoveBelow)) return;
  // Below the room the cloud is still drawn, but nothing can hit it any more.
  if (this->y > w.room_height() && this->has_mask) {
    this->mask_from_sprite(w.sprites.get(kSprCloudFalseMask));
  }
}

template <class T, class Front, size_t Kind>
void cloud_ledge<T, Front, Kind>::on_draw(Draw& d) {
  const CloudKind& k = kCloudKinds[Kind];
  const Sprite& s = this->world().sprites.get(k.picture);
  d.alpha = 1;
  draw_by_edges(d, s, kCloudFrame, centred_left(s, this->x) + k.cloud_left_shift,
                top_on(s, this->y) + k.cloud_top_below);
}

template <class T, class Front, size_t Kind>
void cloud_ledge<T, Front, Kind>::describe(FieldWriter& out) const {
  describe_drag(drag, out);
}

template class cloud_ledge<cloudwall_1, cloudwall_1_2, 0>;
template class cloud_ledge<cloudwall_2, cloudwall_2_2, 1>;

// --- background cloud ---

void bckcloud_1::on_create() {
  depth = kBackgroundCloudDepth;
  groups = group_noncollision_scroll | group_scrolled;
}

void bckcloud_1::on_step() {
  if (y - kBackgroundCloudRemoveBelow > world().room_height()) destroy();
}

void bckcloud_1::on_draw(Draw& d) {
  const Sprite& s = world().sprites.get(kSprBackgroundCloud);
  d.alpha = 1;
  draw_by_edges(d, s, 0, centred_left(s, x), top_on(s, y) - kBackgroundCloudBottomAbove);
}

// --- the row ---

namespace {

template <class Cloud>
void lay_cloud_pair(wall_creator& gen) {
  World& w = gen.world();
  w.create<Cloud>(gen.x - kCloudPieceOffset - gen.displace - gen.size / 2, gen.row_y());
  w.create<Cloud>(gen.x + kCloudPieceOffset - gen.displace + gen.size / 2, gen.row_y());
}

// By cloud_select: 1 the first kind, 2 the second.
constexpr std::array<void (*)(wall_creator&), 2> kLayCloudPair = {&lay_cloud_pair<cloudwall_1>,
                                                                   &lay_cloud_pair<cloudwall_2>};
static_assert(kLayCloudPair.size() == kCloudKinds.size());
static_assert(kCloudSelect.size() == kCloudKinds.size());

}  // namespace

void lay_cloud_row(wall_creator& gen) {
  World& w = gen.world();
  gen.size = kCloudSize;
  gen.displace = w.random.choose(kCloudDisplace);
  gen.cloud_select = w.random.choose(kCloudSelect);
  kLayCloudPair[size_t(gen.cloud_select - 1)](gen);
  gen.lay_counted_marker();
  w.create<bckcloud_1>(gen.x - w.random.choose(kBackgroundCloudOffset), gen.row_y());
}

}  // namespace mc
