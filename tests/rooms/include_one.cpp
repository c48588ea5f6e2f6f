// One header, as a file of the room under test would include it.
#include HEADER
