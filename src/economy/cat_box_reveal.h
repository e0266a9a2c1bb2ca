// The two pieces of the cat box's reveal, standing in front of the box screen (`unlockcat`,
// economy/cat_box.h) for as long as it lives:
//
//   unlockcat_box     the box, centred in the view. Until a box is bought it shakes now and
//                     then; once the screen opens it, it plays its 15 frames (56 frames of
//                     time), lets the cat out and falls away, faster every frame.
//   unlockcat_figure  the revealed cat: it leaps out of the box from the view's centre under
//                     a white flash, rises about 234 pixels and lands back on the centre about
//                     80 frames later, where it tells the screen that it has landed. The box's
//                     front face is drawn over it, so the cat seems to leap out of the box.
//
// Both read the screen through its header; the screen removes them.
#pragma once
#include "core/game.h"

namespace mc {

class unlockcat_box : public GameObject<unlockcat_box> {
 public:
  static constexpr std::string_view kName = "unlockcat_box";

  void on_create() override;
  void on_step() override;
  void on_draw(Draw& d) override;
  void describe(FieldWriter& out) const override;

  // The box's centre, as drawn: the view's centre moved by the shake and the fall.
  double centre_x() const;
  double centre_y() const;

  double movement = 0;    // sideways shake, 0 at rest
  double box_index = 0;   // frame of the opening, 0 to 14
  double y_movement = 0;  // how far it has fallen
  double y_multiply = 0;  // how much faster it falls each frame

 private:
  void shake();
  void open_and_fall();
  bool figure_made_ = false;
};

class unlockcat_figure : public GameObject<unlockcat_figure> {
 public:
  static constexpr std::string_view kName = "unlockcat_figure";

  void on_create() override;
  void on_step() override;
  void on_draw(Draw& d) override;
  void describe(FieldWriter& out) const override;

  double vsp = 0;         // vertical speed, negative is up
  double grav = 0;        // added to vsp each frame while it is below its limit
  int sprite = 0;         // the revealed cat's sprite number
  double white_rise = 0;  // opacity of the white flash over the view
  int cat_centre = 0;     // 1 once it has landed on the view's centre
  int image_index = 0;    // its frame of the cat's play sprite

 private:
  bool lands() const;
  void choose_frame();
};

}  // namespace mc
