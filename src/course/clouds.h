// The cloud stretch (scores 94 to 143): pairs of cloud ledges of two kinds with a narrow
// gap, each drawn in two layers (the cloud and a front layer that follows it), and a cloud
// of the far background in every row.
#pragma once

namespace mc {

class wall_creator;

// Lays the generator's next row of this stretch: two cloud ledges of one kind, the
// counted marker and a background cloud.
void lay_cloud_row(wall_creator& gen);

}  // namespace mc
