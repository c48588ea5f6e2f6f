# The WebAssembly build's platform: the browser front end in place of libpng
# and giflib, and the link options every program of the site needs.
# VELMORA_WEB_SUSPEND: how the program's waits give the browser its turn,
# jspi (the browser suspends WebAssembly itself) or asyncify (rewritten code).
set(VELMORA_WEB_SUSPEND asyncify CACHE STRING "jspi or asyncify")
set(here ${CMAKE_CURRENT_SOURCE_DIR}/front/browser)
set_source_files_properties(src/snapshot.cpp src/gif_recorder.cpp PROPERTIES HEADER_FILE_ONLY ON)
target_sources(velmora_platform PRIVATE
  front/browser/browser.cpp
  front/browser/teaching_controls.cpp
  front/browser/without_png_gif.cpp)
set(waits "['velmora_page_wait','velmora_page_wait_input']")
target_link_options(velmora_platform INTERFACE
  "--js-library=${here}/page_library.js"
  -sEXIT_RUNTIME=1 -sALLOW_MEMORY_GROWTH=1 -sENVIRONMENT=web
  "-sEXPORTED_RUNTIME_METHODS=['FS','ENV']"
  "-sEXPORTED_FUNCTIONS=['_main','_exit']")
if(VELMORA_WEB_SUSPEND STREQUAL "jspi")
  # The page wraps the waits in WebAssembly.Suspending and main in
  # WebAssembly.promising, so it must find them by name.
  target_link_options(velmora_platform INTERFACE -sINVOKE_RUN=0 -sDECLARE_ASM_MODULE_EXPORTS=0)
else()
  target_link_options(velmora_platform INTERFACE -sASYNCIFY "-sASYNCIFY_IMPORTS=${waits}" -sASYNCIFY_STACK_SIZE=65536)
endif()
