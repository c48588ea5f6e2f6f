/*
 * Both copy loops pull characters through readTextChar until it returns false, so an empty or
 * unopened stream copies nothing.
 */
#include "lessons/topic_file.hpp"

#include <cstdint>

#include "kit/device/console.hpp"

namespace velmora {

bool readTextChar(std::istream& in, char& c) {
    constexpr char ctrlZ = 26;
    while (in.read(&c, 1)) {
        if (c == '\r') continue;
        if (c == ctrlZ) {
            // The Ctrl-Z is already consumed, so only the failed state keeps later calls from
            // reading what follows it.
            in.setstate(std::ios::failbit);
            return false;
        }
        return true;
    }
    return false;
}

void unpagedCopy(std::istream& in) {
    char c;
    while (readTextChar(in, c)) cout << c;
}

void pagedCopy(std::istream& in) {
    std::int16_t fff = 0;  // line feeds read since the last pause
    char c;
    while (readTextChar(in, c)) {
        if (c == '\n' && ++fff == 25) {
            fff = 0;
            getch();
        }
        cout << c;
    }
}

}  // namespace velmora
