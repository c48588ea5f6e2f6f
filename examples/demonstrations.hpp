// The nine demonstrations of the examples program and its title sequence.
#pragma once

namespace velmora {

void lineExample();
void circleExample();
void aaLineExample();
void aaSurfaceExample();
void flatExample();
void gouraudExample();
void phongExample();
void reflect2DExample();
void reflect3DExample();

void _gTitleFan();
void _gDrawLogo();

}  // namespace velmora
