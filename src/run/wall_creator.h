// The course generator: an invisible object that lays the course one row at a time above
// the view. It lays three ordinary rows when it is created and one more row in the first
// normal step after a gap marker has asked for it (`create`); the row's stretch follows
// the score at that moment, and the stretch (src/course/) lays the row's pieces. It moves
// down with the course like every other piece, and after each row it moves up one row
// spacing, so it always stands one row above the highest row.
//
// Row geometry, with (x, y) the generator's position when it lays the row: the row's height
// is y - 208; its left piece stands at x - 400 - displace - size / 2 and its right piece at
// x + 400 - displace + size / 2, so two ledges (420 either side of their x) leave a gap
// size - 40 wide centred at x - displace.
#pragma once
#include <string_view>

#include "core/game.h"

namespace mc {

class wall_pass;

// The stretches of the course, in the order the score meets them.
enum class Zone { waterfall, tree, clouds, space, rainbow };

// The stretch of a row laid at this score.
Zone zone_for_score(double score);

// The score of the last space row; the rainbow's spacer rows follow it.
inline constexpr int kLastSpaceScore = 193;

class wall_creator : public GameObject<wall_creator> {
 public:
  static constexpr std::string_view kName = "wall_creator";
  static constexpr double kRowBelow = 208;     // a row's height below the generator
  static constexpr double kPieceOffset = 400;  // a piece's centre from the gap's centre, before size / 2
  static constexpr double kOpeningSize = 200;
  static constexpr int kOpeningRows = 3;       // ordinary rows laid when the generator is created

  void on_create() override;
  void on_step() override;
  void describe(FieldWriter& out) const override;

  // Lays one row by the zone of the current score and moves up one row spacing.
  void lay_row();

  double row_y() const { return y - kRowBelow; }
  double left_x() const { return x - kPieceOffset - displace - size / 2; }
  double right_x() const { return x + kPieceOffset - displace + size / 2; }
  // The run's score, which chooses the row being laid.
  double score() const { return globals().climb_count; }
  // The counted gap marker in the middle of the row being laid.
  // The row's counted gap marker, at (x, row_y()).
  wall_pass& lay_counted_marker();

  // The stretches read and write these while they lay their rows.
  double size = kOpeningSize;  // the pieces' centres are 800 + size apart (750 + size for clouds)
  double displace = 0;         // the gap's centre lies this far left of the generator's x
  int create = 0;              // a new row is wanted (set by the gap markers)
  int spacer = 0;              // spacer rows laid so far, 0 to 8
  int tree = 0;                // the tree has been laid
  int waterfall_manifest = 0;  // a waterfall sequence is to begin
  int waterfall_size = 0;      // rows in the current waterfall sequence
  int waterfall_create = 0;    // rows of it still to lay; 0 = no sequence running
  int cloud_select = 1;        // the cloud kind of the row being laid, 1 or 2
  int satellite_value = 1;     // the space piece of the row being laid, 1 to 4

 private:
  void move_up();
};

// An ordinary row for a generator standing at x: ledges at the left and right positions
// of (size, displace) at height row_y, and a counted gap marker at (x, row_y).
void lay_ordinary_row(World& w, double x, double row_y, double size, double displace);

// One of the ordinary rows that open a run: size 200 and a displace from the opening list
// (`wide`: the list of the third row, whose gap may stand up to 100 from the middle).
// Returns the displace chosen.
double lay_opening_row(World& w, double x, double row_y, bool wide);

}  // namespace mc
