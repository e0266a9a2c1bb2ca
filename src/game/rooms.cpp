#include "game/app.h"
#include "run/camera_bottom.h"
#include "run/mastercontrol.h"

namespace mc {

void register_rooms(World& w) {
  w.add_room("room_boot", kPlayRoomWidth, kPlayRoomHeight, nullptr);
  w.add_room("room_logo", kPlayRoomWidth, kPlayRoomHeight, nullptr);
  // The play room: the camera marker first, so the controller can put the view on it.
  w.add_room("room_game", kPlayRoomWidth, kPlayRoomHeight, [](World& room) {
    room.create<camera_bottom>(0, kPlayRoomHeight);
    room.create<mastercontrol>(0, 0);
  });
}

}  // namespace mc
