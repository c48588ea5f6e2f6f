velmora_fuzzer(topic_file ${PROJECT_SOURCE_DIR}/lessons/topic_file.cpp)
