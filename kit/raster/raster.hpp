// The raster kit: the device layer and the raster algorithms that stand on
// it. One include for a program.
#pragma once

#include "kit/device/device.hpp"
#include "kit/raster/antialias.hpp"
#include "kit/raster/circles.hpp"
#include "kit/raster/fills.hpp"
#include "kit/raster/lines.hpp"
#include "kit/raster/surfaces.hpp"
