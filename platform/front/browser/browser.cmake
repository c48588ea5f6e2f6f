# The WebAssembly build's platform: the browser front end, and the link
# options every program of the site needs. The site is built without libpng
# and giflib (VELMORA_PNG=OFF, VELMORA_GIF=OFF); the page saves screenshots
# and recordings with the browser's own encoders.
# VELMORA_WEB_SUSPEND: how the program's waits give the browser its turn,
# jspi (the browser suspends WebAssembly itself) or asyncify (rewritten code).
set(VELMORA_WEB_SUSPEND asyncify CACHE STRING "jspi or asyncify")
set(here ${CMAKE_CURRENT_SOURCE_DIR}/browser)
velmora_front_end(browser browser/browser.cpp browser/no_terminal.cpp browser/allocation.cpp)
set(waits "['velmora_page_wait','velmora_page_wait_input']")
target_link_options(velmora_platform INTERFACE
  "--js-library=${here}/page_library.js"
  -sEXIT_RUNTIME=1 -sALLOW_MEMORY_GROWTH=1 -sENVIRONMENT=web
  "-sEXPORTED_RUNTIME_METHODS=['FS']"
  "-sEXPORTED_FUNCTIONS=['_main','_exit']")
if(VELMORA_WEB_SUSPEND STREQUAL "jspi")
  # The page wraps the waits in WebAssembly.Suspending and main in
  # WebAssembly.promising, so it must find them by name.
  target_link_options(velmora_platform INTERFACE -sINVOKE_RUN=0 -sDECLARE_ASM_MODULE_EXPORTS=0)
else()
  # The small allocator: the page allocates little, and this build is made for size.
  # The rewritten functions optimised once more, after Asyncify.
  target_link_options(velmora_platform INTERFACE -sASYNCIFY "-sASYNCIFY_IMPORTS=${waits}" -sASYNCIFY_STACK_SIZE=65536
    -sMALLOC=emmalloc -sBINARYEN_EXTRA_PASSES=-Oz)
  # Asyncify rewrites only the functions that can be on the stack at a wait,
  # found in the program as linked (asyncify_link.py): a program's link goes
  # through it. A cache entry, so that the programs' folders see it too.
  set(CMAKE_CXX_LINKER_LAUNCHER ${here}/asyncify_link.py CACHE STRING
    "The Asyncify build's link, which lists the functions to rewrite")
endif()
