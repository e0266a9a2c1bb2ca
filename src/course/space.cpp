#include "course/space.h"

#include <span>

#include "platform/draw.h"
#include "run/player.h"
#include "run/wall.h"
#include "run/wall_creator.h"

namespace mc {

namespace {

constexpr int kSpaceDepth = wall::kDepth;  // with the ledges, behind the cat

// --- the row ---
// 150 is listed, -150 is not.
constexpr std::array<double, 7> kSpaceSizes = {200, 240, 180, 160, 200, 180, 150};
constexpr std::array<double, 15> kSpaceDisplace = {60,  70,  80,  90,  100,  150,  200, 210,
                                                   -60, -70, -80, -90, -100, -200, -210};
// 1 a rocket, 2 to 4 a satellite of the slow, middle or fast kind.
constexpr std::array<int, 4> kSatelliteValues = {1, 2, 3, 4};
// Both stand right of the row's middle, so that they drift across the view.
constexpr double kRocketOffset = 800;     // x + 800 - displace - size / 2
constexpr double kSatelliteOffset = 600;  // x + 600 - displace + size / 2

// --- satellites ---
// The side satellites stand 425 + d either side of the middle one; a fast row never
// closes up to the narrowest spacing, 100.
constexpr double kSideSatelliteBase = 425;
constexpr std::array<double, 6> kSideSpacing = {215, 200, 175, 150, 125, 100};
constexpr std::array<double, 5> kFastSideSpacing = {215, 200, 175, 150, 125};
constexpr std::array<std::span<const double>, kSpaceSpeeds> kSideSpacingBySpeed = {
    kSideSpacing, kSideSpacing, kFastSideSpacing};
// The coin, kCoinAboveRow above, at x - e.
constexpr std::array<double, 12> kSatelliteCoinShift = {20,  40,  60,  80,  100,  120,
                                                        -20, -40, -60, -80, -100, -110};
// Drawn with its right edge at x and its top at y - 40.
constexpr double kSatelliteTopAbove = 40;

// --- the rocket ---
constexpr std::array<size_t, kSpaceSpeeds> kRocketSpeeds = {0, 1, 2};  // 1, 1.5 or 2
constexpr double kRocketImageStep = 0.5;
constexpr double kRocketCoinAbove = 80;
constexpr std::array<double, 23> kRocketCoinShift = {280,  260,  240,  220,  200,  180,  160,  140,
                                                     100,  80,   40,   0,    -40,  -80,  -100, -140,
                                                     -160, -180, -200, -220, -240, -260, -280};
// Drawn 30 right of centred on x, its top at y - 60.
constexpr double kRocketRightOfCentred = 30;
constexpr double kRocketTopAbove = 60;

// One piece in four carries a coin (one in two for the lucky cat).
constexpr int kCoinDraw = 3;

// The space coin of each speed.
template <class Coin>
void lay_coin_of(World& w, double x, double y) {
  w.create<Coin>(x, y);
}
constexpr std::array<void (*)(World&, double, double), kSpaceSpeeds> kLaySpaceCoin = {
    &lay_coin_of<cat_coin_sat_1>, &lay_coin_of<cat_coin_sat_2>, &lay_coin_of<cat_coin_sat_3>};

// Draws a frame by its top-left corner at five times its size (the pieces are placed by
// their edges, whatever the picture's origin).
void draw_by_edges(Draw& d, const Sprite& s, double frame, double left, double top) {
  d.sprite_stretched(s, frame, left, top, s.w * kArtScale, s.h * kArtScale);
}

}  // namespace

SpaceGap choose_space_gap(Random& r) {
  const double size = r.choose(kSpaceSizes);
  return {size, r.choose(kSpaceDisplace)};
}

// --- what every drifting piece shares ---

template <class T>
void space_piece<T>::set_up(std::string_view picture, double xspeed) {
  this->depth = kSpaceDepth;
  this->groups = group_wall | group_scrolled;
  this->mask_from_sprite(this->world().sprites.get(picture));
  drag_init(drag, this->x);
  motion = 0;
  motion_xspeed = xspeed;
}

template <class T>
void space_piece<T>::maybe_lay_coin(size_t speed, double x, double y) {
  World& w = this->world();
  if (coin_chance(w, kCoinDraw)) kLaySpaceCoin[speed](w, x, y);
}

template <class T>
void space_piece<T>::on_step() {
  World& w = this->world();
  Globals& g = this->globals();
  motion += motion_xspeed;
  drag_desktop_key(*this, g, drag, motion);
  if (w.exists<player>()) {
    drag_take(w, g, drag, this->y, kRowBand, this->x + motion, true);
    drag_follow(w, drag);
  }
  // Placed every frame, cat or not: the drift goes on, and a drag adds to it.
  this->x = drag_placed_x(drag, motion);
  if (this->y > w.room_height()) this->destroy();
}

template <class T>
void space_piece<T>::describe(FieldWriter& out) const {
  describe_drag(drag, out);
  out.field("motion", motion);
  out.field("motion_xspeed", motion_xspeed);
}

// --- satellites ---

template <class T, size_t Speed, class Side>
void satellite<T, Speed, Side>::on_create() {
  World& w = this->world();
  this->set_up(kSprSatellite, space_speed(Speed));
  if constexpr (!std::is_void_v<Side>) {
    const double d = w.random.choose(kSideSpacingBySpeed[Speed]);
    w.template create<Side>(this->x - kSideSatelliteBase - d, this->y);
    w.template create<Side>(this->x + kSideSatelliteBase + d, this->y);
  }
  this->maybe_lay_coin(Speed, this->x - w.random.choose(kSatelliteCoinShift),
                       this->y - kCoinAboveRow);
}

template <class T, size_t Speed, class Side>
void satellite<T, Speed, Side>::on_draw(Draw& d) {
  // Whatever its speed or place in the row: right edge at x.
  const Sprite& s = this->world().sprites.get(kSprSatellite);
  d.alpha = 1;
  draw_by_edges(d, s, 0, this->x - s.w * kArtScale, this->y - kSatelliteTopAbove);
}

template class space_piece<wall_satellite_1>;
template class space_piece<wall_satellite_2>;
template class space_piece<wall_satellite_3>;
template class space_piece<wall_satellite_1_2>;
template class space_piece<wall_satellite_2_2>;
template class space_piece<wall_satellite_3_2>;
template class space_piece<wall_rocket>;
template class satellite<wall_satellite_1, 0, wall_satellite_1_2>;
template class satellite<wall_satellite_2, 1, wall_satellite_2_2>;
template class satellite<wall_satellite_3, 2, wall_satellite_3_2>;
template class satellite<wall_satellite_1_2, 0>;
template class satellite<wall_satellite_2_2, 1>;
template class satellite<wall_satellite_3_2, 2>;

// --- the rocket ---

void wall_rocket::on_create() {
  World& w = world();
  const size_t speed = w.random.choose(kRocketSpeeds);
  set_up(kSprRocket, space_speed(speed));
  image = 0;
  maybe_lay_coin(speed, x - w.random.choose(kRocketCoinShift), y - kRocketCoinAbove);
}

void wall_rocket::on_step() {
  image += kRocketImageStep;
  space_piece::on_step();
}

void wall_rocket::on_draw(Draw& d) {
  const Sprite& s = world().sprites.get(kSprRocket);
  d.alpha = 1;
  draw_by_edges(d, s, image, x - s.w * kArtScale / 2 + kRocketRightOfCentred, y - kRocketTopAbove);
}

void wall_rocket::describe(FieldWriter& out) const {
  space_piece::describe(out);
  out.field("image", image);
}

// --- the row ---

namespace {

template <class Piece>
void lay_satellite(wall_creator& gen) {
  gen.world().create<Piece>(gen.x + kSatelliteOffset - gen.displace + gen.size / 2, gen.row_y());
}
void lay_rocket(wall_creator& gen) {
  gen.world().create<wall_rocket>(gen.x + kRocketOffset - gen.displace - gen.size / 2, gen.row_y());
}

// By satellite_value: 1 a rocket, 2 to 4 the slow, middle and fast satellites.
constexpr std::array<void (*)(wall_creator&), 4> kLaySpacePiece = {
    &lay_rocket, &lay_satellite<wall_satellite_1>, &lay_satellite<wall_satellite_2>,
    &lay_satellite<wall_satellite_3>};
static_assert(kLaySpacePiece.size() == kSatelliteValues.size());

}  // namespace

void lay_space_row(wall_creator& gen) {
  World& w = gen.world();
  const SpaceGap gap = choose_space_gap(w.random);
  gen.size = gap.size;
  gen.displace = gap.displace;
  gen.satellite_value = w.random.choose(kSatelliteValues);
  kLaySpacePiece[size_t(gen.satellite_value - 1)](gen);
  gen.lay_counted_marker();
}

}  // namespace mc
