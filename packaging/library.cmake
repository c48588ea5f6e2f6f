# The kit for a program of one's own: its headers in one include folder
# (include/velmora: kit/ and the seam), the platform library with the fonts it
# links, the CMake package Velmora (velmora::kit, velmora::platform) and
# velmora.pc for pkg-config.
include(CMakePackageConfigHelpers)

set(VELMORA_INSTALL_INCLUDE ${CMAKE_INSTALL_INCLUDEDIR}/velmora)
set(VELMORA_INSTALL_CMAKE ${CMAKE_INSTALL_LIBDIR}/cmake/Velmora)

install(DIRECTORY ${PROJECT_SOURCE_DIR}/kit/device ${PROJECT_SOURCE_DIR}/kit/raster
        DESTINATION ${VELMORA_INSTALL_INCLUDE}/kit FILES_MATCHING PATTERN "*.hpp")
install(FILES ${PROJECT_SOURCE_DIR}/platform/include/velmora/seam.hpp ${PROJECT_SOURCE_DIR}/platform/include/velmora/graphics.hpp
        DESTINATION ${VELMORA_INSTALL_INCLUDE}/velmora)

install(TARGETS velmora_kit velmora_platform velmora_fonts EXPORT VelmoraTargets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(EXPORT VelmoraTargets NAMESPACE velmora:: DESTINATION ${VELMORA_INSTALL_CMAKE})
# A stripped install (the package) keeps the libraries' symbols and drops
# their debugging information, as Debian's static libraries are.
if(NOT APPLE)
  install(CODE "
    if(CMAKE_INSTALL_DO_STRIP AND NOT \"${CMAKE_STRIP}\" STREQUAL \"\")
      foreach(f $<TARGET_FILE_NAME:velmora_platform> $<TARGET_FILE_NAME:velmora_fonts>)
        execute_process(COMMAND \"${CMAKE_STRIP}\" --strip-debug --remove-section=.comment --remove-section=.note --enable-deterministic-archives
          \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBDIR}/\${f}\")
      endforeach()
    endif()")
endif()

# The static library brings its link dependencies along: only those this
# build used are looked for.
configure_package_config_file(VelmoraConfig.cmake.in ${CMAKE_CURRENT_BINARY_DIR}/VelmoraConfig.cmake
  INSTALL_DESTINATION ${VELMORA_INSTALL_CMAKE})
# Not architecture-independent: the package holds a compiled library.
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/VelmoraConfigVersion.cmake
  COMPATIBILITY SameMinorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/VelmoraConfig.cmake ${CMAKE_CURRENT_BINARY_DIR}/VelmoraConfigVersion.cmake
        DESTINATION ${VELMORA_INSTALL_CMAKE})

set(VELMORA_PC_REQUIRES "")
set(VELMORA_PC_LIBS "")
if(VELMORA_HAS_SDL2)
  string(APPEND VELMORA_PC_REQUIRES " sdl2")
endif()
if(VELMORA_HAS_X11)
  string(APPEND VELMORA_PC_REQUIRES " x11")
endif()
if(VELMORA_HAS_PNG)
  string(APPEND VELMORA_PC_REQUIRES " libpng")
endif()
if(VELMORA_HAS_GIF)
  string(APPEND VELMORA_PC_LIBS " -lgif")
endif()
if(VELMORA_HAS_SIXEL)
  string(APPEND VELMORA_PC_LIBS " -lsixel")
endif()
if(VELMORA_SANITIZE)
  string(APPEND VELMORA_PC_LIBS " -fsanitize=address,undefined")
endif()
string(STRIP "${VELMORA_PC_REQUIRES}" VELMORA_PC_REQUIRES)
# The .pc file finds its prefix from where it lies, so that the package and
# any --prefix agree.
file(RELATIVE_PATH VELMORA_PC_TO_PREFIX /${CMAKE_INSTALL_LIBDIR}/pkgconfig /)
string(REGEX REPLACE "/$" "" VELMORA_PC_TO_PREFIX "${VELMORA_PC_TO_PREFIX}")
configure_file(velmora.pc.in ${CMAKE_CURRENT_BINARY_DIR}/velmora.pc @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/velmora.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

# The kit's reference, velmora-kit(3), made from the headers' own comments.
find_package(Python3 COMPONENTS Interpreter REQUIRED)
file(GLOB_RECURSE _velmora_kit_headers CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/kit/*.hpp)
set(VELMORA_KIT_MAN ${CMAKE_CURRENT_BINARY_DIR}/velmora-kit.3)
add_custom_command(OUTPUT ${VELMORA_KIT_MAN} ${VELMORA_KIT_MAN}.gz
  COMMAND Python3::Interpreter ${CMAKE_CURRENT_SOURCE_DIR}/kit_reference.py ${PROJECT_SOURCE_DIR}
          --version ${PROJECT_VERSION} --man ${VELMORA_KIT_MAN}
  COMMAND gzip -9nf -k ${VELMORA_KIT_MAN}
  DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/kit_reference.py ${_velmora_kit_headers}
          ${PROJECT_SOURCE_DIR}/platform/include/velmora/seam.hpp
          ${PROJECT_SOURCE_DIR}/platform/include/velmora/graphics.hpp
  COMMENT "The kit's reference, velmora-kit(3)")
add_custom_target(velmora_kit_reference ALL DEPENDS ${VELMORA_KIT_MAN}.gz)
install(FILES ${VELMORA_KIT_MAN}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man3)

# velmora-new FOLDER: a project of one's own, from the template in
# examples/student/ (the tree builds its star.cpp too).
set(VELMORA_STARTER_DIR ${CMAKE_INSTALL_DATADIR}/velmora/starter)
file(RELATIVE_PATH VELMORA_STARTER_FROM_BIN /${CMAKE_INSTALL_BINDIR} /${VELMORA_STARTER_DIR})
configure_file(velmora-new.in ${CMAKE_CURRENT_BINARY_DIR}/velmora-new @ONLY)
install(PROGRAMS ${CMAKE_CURRENT_BINARY_DIR}/velmora-new DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/examples/student/star.cpp ${PROJECT_SOURCE_DIR}/examples/student/CMakeLists.txt
              ${PROJECT_SOURCE_DIR}/examples/student/README.md
        DESTINATION ${VELMORA_STARTER_DIR})
velmora_manual_page(velmora-new 1)
