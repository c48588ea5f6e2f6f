velmora_fuzzer(terminal_input ${PROJECT_SOURCE_DIR}/platform/front/terminal/input_decoder.cpp)
