// The .jhf font files embedded into the library at build time.
#pragma once

#include <string_view>

namespace velmora::fonts::detail {

std::string_view gothicJhf();  // hershey/gothgbt.jhf
std::string_view smallJhf();   // hershey/rowmans.jhf

}  // namespace velmora::fonts::detail
