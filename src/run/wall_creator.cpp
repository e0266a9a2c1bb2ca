#include "run/wall_creator.h"

#include <array>
#include <limits>

#include "course/clouds.h"
#include "course/rainbow.h"
#include "course/space.h"
#include "course/tree.h"
#include "course/waterfall.h"
#include "run/gap_markers.h"
#include "run/row_request.h"
#include "run/scrolls.h"
#include "run/wall.h"

namespace mc {

namespace {

// --- the first three rows of a run; the third may put its gap further out ---
constexpr std::array<double, 12> kOpeningDisplace = {0, 20, 40, 60, 70, 80, 0, -20, -40, -60, -70, -80};
constexpr std::array<double, 16> kOpeningDisplaceWide = {0,  20,  40,  60,  70,  80,  90,  100,
                                                         0, -20, -40, -60, -70, -80, -90, -100};

// The stretch of a row by the score when it is laid, and who lays it. After 993 the
// course does not end: the rainbow rows go on. A course that stopped there would leave a
// cat flying on in the stars phase with nothing left to meet and a run that never ends;
// with more rainbow ledges, and a climb that keeps speeding up, the run ends on one of
// them sooner or later.
struct ZoneRow {
  int last_score;
  Zone zone;
  void (*lay)(wall_creator&);
};
constexpr std::array<ZoneRow, 5> kZones = {{
    {43, Zone::waterfall, &lay_waterfall_row},
    {93, Zone::tree, &lay_tree_row},
    {143, Zone::clouds, &lay_cloud_row},
    {kLastSpaceScore, Zone::space, &lay_space_row},
    {std::numeric_limits<int>::max(), Zone::rainbow, &lay_rainbow_row},  // spacers first; no end
}};

const ZoneRow& zone_row(double score) {
  for (const ZoneRow& z : kZones) {
    if (score <= z.last_score) return z;
  }
  return kZones.back();
}

}  // namespace

Zone zone_for_score(double score) { return zone_row(score).zone; }

void lay_ordinary_row(World& w, double x, double row_y, double size, double displace) {
  w.create<wall>(x - wall_creator::kPieceOffset - displace - size / 2, row_y);
  w.create<wall>(x + wall_creator::kPieceOffset - displace + size / 2, row_y);
  w.create<wall_pass>(x, row_y);
}

double lay_opening_row(World& w, double x, double row_y, bool wide) {
  const double displace = wide ? w.random.choose(kOpeningDisplaceWide) : w.random.choose(kOpeningDisplace);
  lay_ordinary_row(w, x, row_y, wall_creator::kOpeningSize, displace);
  return displace;
}

void request_new_row(World& w) {
  if (wall_creator* g = w.find_first<wall_creator>()) g->create = 1;
}

void wall_creator::on_create() {
  groups = group_scrolled;
  size = kOpeningSize;
  for (int row = 0; row < kOpeningRows; ++row) {
    displace = lay_opening_row(world(), x, row_y(), row == kOpeningRows - 1);
    move_up();
  }
}

void wall_creator::on_step() {
  if (create != 1) return;
  lay_row();  // however many markers asked since the last step: one row
  create = 0;
}

void wall_creator::lay_row() {
  zone_row(globals().climb_count).lay(*this);
  move_up();
}

void wall_creator::move_up() { y -= kRowSpacing; }

wall_pass& wall_creator::lay_counted_marker() { return *world().create<wall_pass>(x, row_y()); }

void wall_creator::describe(FieldWriter& out) const {
  out.field("size", size);
  out.field("displace", displace);
  out.field("create", create);
  out.field("spacer", spacer);
  out.field("tree", tree);
  out.field("waterfall_manifest", waterfall_manifest);
  out.field("waterfall_size", waterfall_size);
  out.field("waterfall_create", waterfall_create);
  out.field("cloud_select", cloud_select);
  out.field("satellite_value", satellite_value);
}

}  // namespace mc
