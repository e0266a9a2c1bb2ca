#include "app/app.h"
#include "boot/boot.h"
#include "ui/curtains.h"
#include "boot/tembric_boot.h"
#include "economy/store.h"
#include "run/background.h"
#include "run/camera_bottom.h"
#include "run/mastercontrol.h"
#include "run/lesson.h"
#include "run/player.h"
#include "run/starting_layout.h"
#include "services/ads.h"

namespace mc {

void register_rooms(World& w) {
  w.add_room("room_boot", kPlayRoomWidth, kPlayRoomHeight, [](World& room) { room.create<boot>(0, 0); });
  w.add_room("room_logo", kPlayRoomWidth, kPlayRoomHeight,
             [](World& room) { room.create<tembric_boot>(0, 0); });
  // The play room: the camera marker first, so the controller can put the view on it.
  w.add_room("room_game", kPlayRoomWidth, kPlayRoomHeight, [](World& room) {
    room.set_collider_kind(&player::kName);
    room.create<camera_bottom>(0, kPlayRoomHeight);
    room.create<boot_social>(0, 0);  // takes the store's answers for as long as the room stands
    room.create<boot_network>(0, 0);       // starts what an offline launch could not
    room.create<ads_mastercontrol>(0, 0);  // asks for this run's ads
    room.create<background>(0, 0);
    room.create<mastercontrol>(0, 0);
    // Before the cat, so that its end step sees the frame's course before the cat moves.
    if (game_of(room).lesson_offered && new_player(game_of(room).save.dataMap)) room.create<lesson>(0, 0);
    lay_starting_course(room);  // after the controller, which seeds the random numbers
    // Last, so that it sees the run start (paused 0) on the very frame of the first touch.
    room.create<goto_start>(0, 0);
  });
}

}  // namespace mc
