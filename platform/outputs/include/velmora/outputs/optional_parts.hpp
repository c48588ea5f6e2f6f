// Parts of the machine that need a library the build may lack: snapshots and
// screenshots need libpng, recordings need giflib. Without them the machine
// runs and refuses, up front, a run that asks for them.
#pragma once

namespace velmora {

bool snapshotsBuilt();
bool recordingBuilt();

}  // namespace velmora
