// A student's program as one would write it: the C library's headers next
// to the kit, `using namespace velmora;`, and plain rand(), kbhit() and
// getch(). It compiles without ambiguity and calls the machine's versions.
#include <cstdio>
#include <cstdlib>

#include "kit/raster/raster.hpp"

using namespace velmora;

int main() {
    const int first = rand(), second = rand();
    cout << "rand " << first << ' ' << second << endl;
    while (!kbhit()) waitms(10);
    cout << "key " << getch() << endl;
}
