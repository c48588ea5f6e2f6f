// The topic readers of the lesson browser: each leaves the graphics mode,
// pages its topic's text onto the 80x25 text screen, waits for a last key and
// sets the graphics mode again.
#pragma once

namespace velmora {

void basic2D();       // basic1.dat, basic2.dat, basic3.dat
void antialiasing();  // anti1.dat
void shading();       // shad1.dat
void reflection();    // reflect1.dat
void drivers();       // drivers1.dat

}  // namespace velmora
