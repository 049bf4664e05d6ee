// How a modification changes the samples inside its shape.
#pragma once

namespace voxel {

enum class ModifyMode {
  Set,       // samples inside take the edit's value as their distance
  Add,       // samples inside move the value (in voxel sizes) towards solid
  Subtract,  // samples inside move the value towards empty
  Empty,     // samples inside become empty and the hole's wall follows the shape
};

}  // namespace voxel
