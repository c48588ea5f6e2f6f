# Writes a C++ source defining
#   std::string_view velmora::fonts::detail::<SYMBOL>()
# that returns the bytes of INPUT.  Run as:
#   cmake -DINPUT=file -DOUTPUT=file.cpp -DSYMBOL=name -P embed_text.cmake
foreach(var INPUT OUTPUT SYMBOL)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "embed_text.cmake: ${var} is not set")
  endif()
endforeach()

file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" digits)
math(EXPR size "${digits} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REPEAT "0x..," 16 row)
string(REGEX REPLACE "(${row})" "\\1\n    " bytes "${bytes}")
get_filename_component(name "${INPUT}" NAME)

file(WRITE "${OUTPUT}.tmp"
"// Generated from ${name} by embed_text.cmake; do not edit.
#include <string_view>

#include \"embedded_jhf.hpp\"

namespace velmora::fonts::detail {

namespace {
const unsigned char kData[${size} + 1] = {
    ${bytes}0x00};
}  // namespace

std::string_view ${SYMBOL}() {
    return {reinterpret_cast<const char*>(kData), ${size}};
}

}  // namespace velmora::fonts::detail
")
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
