# The Debian packages, as `cpack -G DEB` in the build folder makes them:
#   velmora      the programs, lessons, desktop entries, icons, manual pages
#   velmora-dev  the kit's headers, the platform library, the CMake package,
#                velmora.pc, velmora-kit(3) and velmora-new
# Each has its copyright file and compressed changelog in /usr/share/doc;
# the runtime package's dependencies come from what its programs link
# (dpkg-shlibdeps), the development package's from what the library needs.
set(VELMORA_MAINTAINER "The Velmora developers <velmora@example.org>" CACHE STRING
    "The Debian packages' maintainer, as: Name <address>")
if(NOT VELMORA_MAINTAINER MATCHES "^[^<>]+ <[^<>@ ]+@[^<>@ ]+>$")
  message(FATAL_ERROR "VELMORA_MAINTAINER must read 'Name <address>', not '${VELMORA_MAINTAINER}'")
endif()
set(VELMORA_DEBIAN_REVISION 1)
set(VELMORA_DEBIAN_VERSION ${PROJECT_VERSION}-${VELMORA_DEBIAN_REVISION})

# The changelog and the copyright file, into each package's own doc folder.
set(debian ${CMAKE_CURRENT_BINARY_DIR}/debian)
configure_file(debian/changelog.in ${debian}/changelog @ONLY)
execute_process(COMMAND gzip -9nc ${debian}/changelog OUTPUT_FILE ${debian}/changelog.Debian.gz
                COMMAND_ERROR_IS_FATAL ANY)
# A licence's text as a copyright file holds it: each line indented by one
# blank, an empty line as " .".
function(velmora_licence_text out file skip)
  file(STRINGS ${file} lines ENCODING UTF-8)
  if(skip GREATER 0)
    list(SUBLIST lines ${skip} -1 lines)
  endif()
  set(text "")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "[ \t]+$" "" line "${line}")
    if(line STREQUAL "")
      string(APPEND text " .\n")
    else()
      string(APPEND text " ${line}\n")
    endif()
  endforeach()
  string(REGEX REPLACE "^( \\.\n)+" "" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()
configure_file(debian/copyright.head ${debian}/copyright @ONLY)
velmora_licence_text(expat ${PROJECT_SOURCE_DIR}/LICENSE 3)
velmora_licence_text(ofl ${PROJECT_SOURCE_DIR}/platform/fonts/LICENSE-Terminus.txt 0)
velmora_licence_text(hershey ${PROJECT_SOURCE_DIR}/platform/fonts/hershey/ACKNOWLEDGEMENT.txt 0)
file(APPEND ${debian}/copyright "\nLicense: Expat\n${expat}\nLicense: OFL-1.1\n${ofl}\nLicense: Hershey\n${hershey}")
foreach(package IN ITEMS runtime:velmora dev:velmora-dev)
  string(REPLACE ":" ";" package ${package})
  list(POP_FRONT package component)
  install(FILES ${debian}/copyright ${debian}/changelog.Debian.gz
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${package} COMPONENT ${component})
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velmora)
set(CPACK_PACKAGE_VENDOR "The Velmora developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${VELMORA_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${VELMORA_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_RELEASE ${VELMORA_DEBIAN_REVISION})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
# A package's programs are stripped, whatever the build type.
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL runtime dev)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME velmora)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION education)
set(CPACK_DEBIAN_RUNTIME_DESCRIPTION "raster graphics lessons and demonstrations on a virtual VGA PC
Velmora shows, pixel by pixel, how a PC with a VGA card draws Bresenham
lines, midpoint circles, cone-filtered antialiased lines, flat, Gouraud and
Phong shading, and 2D and 3D reflection, and explains each one in text.
Its programs run on a virtual PC of their own, in a window, in a terminal or
headless for scripts, exactly as the old machine ran them:

 * velmora-examples (and velmora-examples-green): a title, then nine
   demonstrations to choose from a menu;
 * velmora-lessons: lesson texts chosen with the mouse from a menu;
 * velmora-playground: a line or circle of one's own, drawn by the kit's
   routine pixel by pixel beside the computation on the board.

Teaching aids in every front end: pause, one pixel write at a time
forwards and back, a magnifier and an inspector that name what the
routine was doing at each pixel, a step table of every write, screenshots
and recordings. For a program of one's own on the raster kit, install
velmora-dev.")

set(CPACK_DEBIAN_DEV_PACKAGE_NAME velmora-dev)
set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEV_DESCRIPTION "raster kit of Velmora, for programs of one's own
The raster kit is the header-only C++ library that Velmora's lessons and
demonstrations are written on: the 320x200 256-colour screen, colour
registers and palette animation, the mouse, the console, and the line,
circle and antialiasing routines they teach. A program on it runs on
Velmora's virtual VGA PC in a window, a terminal or headless, with the same
teaching aids as Velmora's own programs.

This package holds the headers, the platform library (static), the CMake
package (find_package(Velmora), velmora::kit), velmora.pc for pkg-config,
the kit's reference velmora-kit(3), and velmora-new, which makes a project
to start from.")
# The static platform library brings the libraries it was built with.
set(_velmora_dev_depends)
foreach(part SDL2:libsdl2-dev X11:libx11-dev PNG:libpng-dev GIF:libgif-dev)
  string(REPLACE ":" ";" part ${part})
  list(GET part 0 _lib)
  list(GET part 1 _package)
  if(VELMORA_HAS_${_lib})
    list(APPEND _velmora_dev_depends ${_package})
  endif()
endforeach()
list(JOIN _velmora_dev_depends ", " CPACK_DEBIAN_DEV_PACKAGE_DEPENDS)
# The programs beside: the starter's README checks tables with velmora-check.
set(CPACK_DEBIAN_DEV_PACKAGE_RECOMMENDS "velmora (= ${VELMORA_DEBIAN_VERSION}), g++ (>= 4:10) | clang (>= 1:10), cmake (>= 3.21), pkg-config")
include(CPack)
