# Shared build helpers: one library per folder, its sources globbed, its Qt headers precompiled.

set(QIV_WARNINGS -Wall -Wextra)
# Seconds a test program may run (cmake/Sanitizers.cmake raises it).
set(QIV_TEST_TIMEOUT 120)

# qiv_library(<target> [PCH <qt headers...>] [DEPS <targets...>])
# Every .cpp/.h of the calling folder belongs to the library.
function(qiv_library target)
  cmake_parse_arguments(ARG "" "" "PCH;DEPS" ${ARGN})
  file(GLOB _src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  file(GLOB _qrc CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  if(NOT _src)
    # A folder that has no code yet still yields its library, so the chain stays whole.
    file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/${target}_empty.cpp "")
    set(_src ${CMAKE_CURRENT_BINARY_DIR}/${target}_empty.cpp)
  endif()
  # Shared, so that the two hundred test programs do not each carry a copy of the whole chain (with
  # static libraries they took gigabytes of disk and most of the build's time in the linker).
  add_library(${target} SHARED ${_src} ${_qrc})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_options(${target} PRIVATE ${QIV_WARNINGS})
  target_link_libraries(${target} PUBLIC ${ARG_DEPS})
  if(ARG_PCH)
    target_precompile_headers(${target} PRIVATE ${ARG_PCH})
  endif()
endfunction()

# qiv_tests(<folder> [PROGRAM_LOOK] [HELPERS <files...>] DEPS <targets...>)
# Each tst_<Subject>.cpp of tests/<folder> is one Qt Test program and one ctest test.
# PROGRAM_LOOK: the programs start with the program's font and locale (tests/TestStartup.cpp).
# HELPERS: helper files of other test folders (relative to tests/) that these programs share.
function(qiv_tests folder)
  cmake_parse_arguments(ARG "PROGRAM_LOOK" "" "HELPERS;DEPS" ${ARGN})
  set(_dir ${CMAKE_CURRENT_SOURCE_DIR}/${folder})
  file(GLOB _tests CONFIGURE_DEPENDS ${_dir}/tst_*.cpp)
  file(GLOB _helpers CONFIGURE_DEPENDS ${_dir}/*_helper.cpp ${_dir}/*_helper.h)
  foreach(_h ${ARG_HELPERS})
    list(APPEND _helpers ${CMAKE_CURRENT_SOURCE_DIR}/${_h})
  endforeach()
  # A folder below a test folder ("shell/entryform") names its targets with "_" for "/".
  string(REPLACE "/" "_" _prefix ${folder})
  foreach(_t ${_tests})
    get_filename_component(_name ${_t} NAME_WE)
    set(_target ${_prefix}_${_name})
    add_executable(${_target} ${_t} ${_helpers})
    target_compile_options(${_target} PRIVATE ${QIV_WARNINGS})
    # Every test links the modules of the shared precompiled header, so its defines match.
    target_link_libraries(${_target} PRIVATE Qt6::Test Qt6::Widgets Qt6::Sql ${ARG_DEPS})
    target_precompile_headers(${_target} REUSE_FROM qiv_test_pch)
    if(ARG_PROGRAM_LOOK)
      target_link_libraries(${_target} PRIVATE qiv_test_startup)
    endif()
    add_test(NAME ${folder}/${_name} COMMAND ${_target})
    set_tests_properties(${folder}/${_name} PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8;QIV_TEST_DATA=${_dir}/data;QIV_SOURCE_DIR=${PROJECT_SOURCE_DIR}"
      TIMEOUT ${QIV_TEST_TIMEOUT} LABELS ${folder})
  endforeach()
endfunction()
