// Applies sphere modifications (in the volume's local space) to a Volume: validates the
// arguments, writes only editable samples, copies chunks on first write and reports what
// changed so the surface around it can be rebuilt, and how much rock it removed (for the
// destruction meter, which the volume keeps).
#pragma once

#include <vector>

#include "voxel/GridBox.h"
#include "voxel/SphereEdit.h"
#include "voxel/Volume.h"

namespace voxel {

struct EditResult {
  bool accepted = false;
  int samplesChanged = 0;
  int solidRemoved = 0;               // solid samples made empty, less empty ones made solid
  GridBox changed;                    // global sample coordinates, all changes
  std::vector<GridBox> changedParts;  // the same, one box per chunk that changed
};

class VolumeEditor {
 public:
  // Invalid arguments log a warning and change nothing.
  static EditResult ApplySphere(Volume& volume, const SphereEdit& edit);
  // The same into a result the caller keeps, so repeated edits reuse its storage.
  static void ApplySphere(Volume& volume, const SphereEdit& edit, EditResult& result);
  static bool Validate(const SphereEdit& edit);
};

}  // namespace voxel
