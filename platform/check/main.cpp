// velmora-check MINE.csv REFERENCE.csv: does a routine put down the same
// pixels as the reference, in the same order (and, with --vars, with the
// same variables)? See table_check.hpp.
#include <cstdio>
#include <string>
#include <vector>

#include "table_check.hpp"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    std::string out, err;
    const int status = velmora::check::checkTables(args, out, err);
    std::fputs(out.c_str(), stdout);
    std::fputs(err.c_str(), stderr);
    return std::fflush(stdout) == 0 ? status : 2;
}
