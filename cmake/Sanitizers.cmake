# The sanitizer build: AddressSanitizer and UndefinedBehaviorSanitizer on every target, and with
# QIV_BUILD_FUZZ the coverage instrumentation that libFuzzer steers by. Included by the top
# CMakeLists.txt before the first target, so every library, tool and test is built the same way.

if(QIV_BUILD_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "The fuzz targets need clang (libFuzzer): configure with -DCMAKE_CXX_COMPILER=clang++")
  endif()
  # A fuzz target without the sanitizers finds only what crashes on its own.
  set(QIV_SANITIZE ON)
endif()

if(QIV_SANITIZE)
  # Any finding of UBSan ends the program, so that the test that caused it fails.
  set(_qiv_sanitize -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_compile_options(${_qiv_sanitize})
  add_link_options(${_qiv_sanitize})
  if(QIV_BUILD_FUZZ)
    # Libraries carry libFuzzer's coverage hooks; only the fuzz targets link libFuzzer itself.
    # Elsewhere the sanitizer runtime answers the hooks.
    add_compile_options(-fsanitize=fuzzer-no-link)
  endif()
  # Optimised a little, as AddressSanitizer is meant to run; assertions stay on (Debug defines no
  # QT_NO_DEBUG).
  string(APPEND CMAKE_CXX_FLAGS_DEBUG " -O1")
  # Tests run several times slower under the sanitizers; their time limit grows with it.
  set(QIV_TEST_TIMEOUT 600)
endif()
