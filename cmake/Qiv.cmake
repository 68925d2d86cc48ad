# Shared build helpers: one library per folder, its sources globbed and compiled in batches.

set(QIV_WARNINGS -Wall -Wextra)
# Seconds a test program may run (cmake/Sanitizers.cmake raises it).
set(QIV_TEST_TIMEOUT 120)

# Sources are compiled in batches: each generated batch file includes up to QIV_BATCH_SIZE sources of
# one library, so the Qt headers are parsed once a batch instead of once a file. Measured on 8 cores:
# 16 sources with a precompiled header took 100 CPU seconds in parallel (most of it the system time of
# loading the 150 MB header into each compile), the same 16 in two batches 13. The batch files name
# their sources relative to the tree's root, so that ccache (CCACHE_BASEDIR) serves any clone.
set(QIV_BATCH_SIZE 8 CACHE STRING "Sources per compiled batch (1 compiles each source on its own)")

# qiv_batch_sources(<target> [ALONE <paths...>] SOURCES <sources...>): adds the sources to the
# target in batches. Those named after ALONE (paths relative to the calling folder; one ending in "/"
# names a whole subfolder) compile on their own.
function(qiv_batch_sources target)
  cmake_parse_arguments(ARG "" "" "ALONE;SOURCES" ${ARGN})
  set(_cpp)
  set(_other)
  foreach(_f ${ARG_SOURCES})
    file(RELATIVE_PATH _rel ${CMAKE_CURRENT_SOURCE_DIR} ${_f})
    set(_alone FALSE)
    foreach(_a ${ARG_ALONE})
      if(_rel STREQUAL _a OR (_a MATCHES "/$" AND _rel MATCHES "^${_a}"))
        set(_alone TRUE)
      endif()
    endforeach()
    if(_alone)
      list(APPEND _other ${_f})
    elseif(_f MATCHES "\\.cpp$")
      list(APPEND _cpp ${_f})
    else()
      list(APPEND _other ${_f})
    endif()
  endforeach()
  list(SORT _cpp)
  list(LENGTH _cpp _count)
  if(QIV_BATCH_SIZE LESS_EQUAL 1 OR _count LESS_EQUAL 1)
    target_sources(${target} PRIVATE ${_cpp} ${_other})
    return()
  endif()
  # Batch b holds the sources from b * QIV_BATCH_SIZE on.
  math(EXPR _last "(${_count} - 1) / ${QIV_BATCH_SIZE}")
  foreach(_batch RANGE ${_last})
    math(EXPR _first "${_batch} * ${QIV_BATCH_SIZE}")
    list(SUBLIST _cpp ${_first} ${QIV_BATCH_SIZE} _members)
    set(_content "")
    foreach(_f ${_members})
      file(RELATIVE_PATH _rel ${PROJECT_SOURCE_DIR} ${_f})
      string(APPEND _content "#include \"${_rel}\"\n")
    endforeach()
    file(CONFIGURE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/${target}_batch${_batch}.cpp CONTENT "${_content}")
    target_sources(${target} PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/${target}_batch${_batch}.cpp)
  endforeach()
  # The sources stay in the project (for IDEs and AUTOMOC), but only the batches compile them.
  set_source_files_properties(${_cpp} PROPERTIES HEADER_FILE_ONLY ON)
  target_sources(${target} PRIVATE ${_cpp} ${_other})
endfunction()

# qiv_library(<target> [ALONE <paths...>] [DEPS <targets...>])
# Every .cpp/.h/.qrc of the calling folder and of its subfolders belongs to the library. ALONE: sources
# compiled on their own rather than in a batch (they carry compile options of their own, or follow a
# convention of file-local names that batches would clash on).
function(qiv_library target)
  cmake_parse_arguments(ARG "" "" "ALONE;DEPS" ${ARGN})
  file(GLOB_RECURSE _src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  file(GLOB_RECURSE _qrc CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  if(NOT _src)
    # A folder that has no code yet still yields its library, so the chain stays whole.
    file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/${target}_empty.cpp "")
    set(_src ${CMAKE_CURRENT_BINARY_DIR}/${target}_empty.cpp)
  endif()
  # Shared, so that the two hundred test programs do not each carry a copy of the whole chain (with
  # static libraries they took gigabytes of disk and most of the build's time in the linker).
  add_library(${target} SHARED ${_qrc})
  qiv_batch_sources(${target} ALONE ${ARG_ALONE} SOURCES ${_src})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  # Inline functions are compiled into each library that uses them and need no entry in its table
  # of symbols: the loader's tables were a third of the pages each library brought to the start.
  # Their static variables stay one per program.
  target_compile_options(${target} PRIVATE ${QIV_WARNINGS} -fvisibility-inlines-hidden)
  target_link_libraries(${target} PUBLIC ${ARG_DEPS})
  # The relative relocations (pointers in tables and vtables) packed into bitmaps: the program
  # loads all of these libraries at every start, and their relocation tables in the plain form
  # were a megabyte of its pages. GNU ld marks such a library as glibc (2.36 and later) requires;
  # lld 14 cannot. A library's own functions are bound within it (as Qt binds its own; everything
  # is compiled with -fPIC, which that asks for): its vtables and tables of functions then point
  # at them by relative relocations, packed like the rest, where each was a symbol the loader
  # looked up through every library's tables at every start.
  target_link_options(${target} PRIVATE -fuse-ld=bfd LINKER:-z,pack-relative-relocs LINKER:-Bsymbolic-functions)
  # Beside the program and its modules (build/bin), which find them there, in their own folder.
  set_target_properties(${target} PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
endfunction()

# qiv_module(<target> [RESOURCES <qrc files...>] DEPS <targets...>)
# The calling folder as a library that nothing links: the program loads it on first use. It is built
# beside the program (build/bin), where the start-up looks for it.
function(qiv_module target)
  cmake_parse_arguments(ARG "" "" "RESOURCES;DEPS" ${ARGN})
  file(GLOB _src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_library(${target} MODULE ${ARG_RESOURCES})
  qiv_batch_sources(${target} SOURCES ${_src})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_options(${target} PRIVATE ${QIV_WARNINGS} -fvisibility-inlines-hidden)
  target_link_libraries(${target} PRIVATE ${ARG_DEPS})
  set_target_properties(${target} PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
endfunction()

# The test functions a Qt Test program's class declares under "private slots:" (not the _data
# functions, nor initTestCase, cleanupTestCase, init and cleanup); the build configures again
# when the file changes.
function(_qiv_test_functions file out)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${file})
  file(STRINGS ${file} _lines)
  set(_in_slots FALSE)
  set(_functions)
  foreach(_line IN LISTS _lines)
    if(_line MATCHES "^(private|public|protected)( slots)?:")
      set(_in_slots FALSE)
      if(_line MATCHES "^private slots:")
        set(_in_slots TRUE)
      endif()
    elseif(_line MATCHES "^};")
      set(_in_slots FALSE)
    elseif(_in_slots AND _line MATCHES "^ +void ([A-Za-z0-9_]+)\\(\\);")
      set(_f ${CMAKE_MATCH_1})
      if(NOT _f MATCHES "_data$" AND NOT _f MATCHES "^(initTestCase|cleanupTestCase|init|cleanup)$")
        list(APPEND _functions ${_f})
      endif()
    endif()
  endforeach()
  if(NOT _functions)
    message(FATAL_ERROR "${file}: no test functions found under \"private slots:\"")
  endif()
  set(${out} ${_functions} PARENT_SCOPE)
endfunction()

# qiv_tests(<folder> [PROGRAM_LOOK] [SPLIT <names...>] DEPS <targets...>)
# Each tst_<Subject>.cpp of tests/<folder> is one Qt Test program and one ctest test. The test
# helpers (tests/**/*_helper.cpp) are compiled once, into qiv_test_support, which every test links;
# a program takes from it only the helpers it uses, and the linker drops the libraries it does not
# need (--as-needed), so a test of a low library does not load the whole chain.
# PROGRAM_LOOK: the programs start with the program's font and locale (tests/TestStartup.cpp).
# SPLIT <names>: each test function of these programs (as their class declares them under
# "private slots:") is a ctest test of its own, "<folder>/<name>:<function>", so that ctest runs
# the functions of a long table side by side, each within the time a test has.
function(qiv_tests folder)
  cmake_parse_arguments(ARG "PROGRAM_LOOK" "" "DEPS;SPLIT" ${ARGN})
  set(_dir ${CMAKE_CURRENT_SOURCE_DIR}/${folder})
  file(GLOB _tests CONFIGURE_DEPENDS ${_dir}/tst_*.cpp)
  # A folder below a test folder ("shell/entryform") names its targets with "_" for "/".
  string(REPLACE "/" "_" _prefix ${folder})
  foreach(_t ${_tests})
    get_filename_component(_name ${_t} NAME_WE)
    set(_target ${_prefix}_${_name})
    add_executable(${_target} ${_t})
    target_compile_options(${_target} PRIVATE ${QIV_WARNINGS})
    target_link_libraries(${_target} PRIVATE ${ARG_DEPS} qiv_test_support Qt6::Test Qt6::Widgets Qt6::Sql)
    target_link_options(${_target} PRIVATE LINKER:--as-needed)
    if(ARG_PROGRAM_LOOK)
      target_link_libraries(${_target} PRIVATE qiv_test_startup)
    endif()
    if(_name IN_LIST ARG_SPLIT)
      _qiv_test_functions(${_t} _functions)
      set(_names)
      foreach(_f ${_functions})
        list(APPEND _names ${folder}/${_name}:${_f})
        add_test(NAME ${folder}/${_name}:${_f} COMMAND ${_target} ${_f})
      endforeach()
    else()
      set(_names ${folder}/${_name})
      add_test(NAME ${folder}/${_name} COMMAND ${_target})
    endif()
    set_tests_properties(${_names} PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8;QIV_TEST_DATA=${_dir}/data;QIV_SOURCE_DIR=${PROJECT_SOURCE_DIR}"
      TIMEOUT ${QIV_TEST_TIMEOUT} LABELS ${folder})
  endforeach()
endfunction()
