// The process's C heap as one arena for every thread. Chunk surfaces are built on the voxel
// workers, copied by the GL driver on the main thread and freed there, so with an arena per
// thread each keeps holes the others cannot fill, and resident memory climbs with a battle
// however much of it is free. Call before the renderer's and workers' threads start.
#pragma once

namespace platform {

void ShareOneHeap();

}  // namespace platform
