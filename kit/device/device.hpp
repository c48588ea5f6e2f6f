// The device layer of the raster kit: the display, the colour registers and
// their animation, the mouse, and the console.
#pragma once

#include "kit/device/animation.hpp"
#include "kit/device/console.hpp"
#include "kit/device/display.hpp"
#include "kit/device/mouse.hpp"
#include "kit/device/palette.hpp"
