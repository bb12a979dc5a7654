# Adds the benchmark target to a build without touching the top-level list:
#   cmake -DCMAKE_PROJECT_INCLUDE=<repo>/tools/benchmarks/hook.cmake ...
# A deferred call reads its variables when it runs, so the path is kept first.
set(PV_BENCHMARK_LIST ${CMAKE_CURRENT_LIST_DIR}/CMakeLists.txt)
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL include ${PV_BENCHMARK_LIST})
