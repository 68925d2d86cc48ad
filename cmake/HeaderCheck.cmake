# The target header-check compiles every header of the tree on its own: one generated source per
# header that includes that header and nothing else, without precompiled headers, so a header that
# leans on what its includers happened to include before it fails here. Not part of `all`; build
# it with `ninja -C <build> -k 0 header-check` to see every failure at once.

function(qiv_header_check)
  # Top-level folders of the source tree, without build folders, which hold generated headers.
  file(GLOB _entries LIST_DIRECTORIES true RELATIVE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/*)
  set(_headers)
  foreach(_entry ${_entries})
    if(NOT IS_DIRECTORY ${PROJECT_SOURCE_DIR}/${_entry} OR _entry MATCHES "^(build|\\.)"
       OR EXISTS ${PROJECT_SOURCE_DIR}/${_entry}/CMakeCache.txt)
      continue()
    endif()
    file(GLOB_RECURSE _found CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/${_entry}/*.h)
    list(APPEND _headers ${_found})
  endforeach()
  # The benchmarks' headers may need Google Benchmark, which is there only when they are built.
  if(NOT TARGET qiv_bench_support)
    list(FILTER _headers EXCLUDE REGEX "^bench/")
  endif()

  set(_sources)
  foreach(_header ${_headers})
    set(_source ${CMAKE_BINARY_DIR}/header-check/${_header}.cpp)
    file(CONFIGURE OUTPUT ${_source} CONTENT "#include \"${_header}\"\n" @ONLY)
    list(APPEND _sources ${_source})
  endforeach()

  add_library(header-check OBJECT EXCLUDE_FROM_ALL ${_sources})
  set_target_properties(header-check PROPERTIES AUTOMOC OFF AUTORCC OFF AUTOUIC OFF)
  target_compile_options(header-check PRIVATE ${QIV_WARNINGS})
  # The top of the library chain brings every library's include folders and Qt modules.
  target_link_libraries(header-check PRIVATE qiv_app Qt6::Test)
  # The web views' module, which nothing links, brings Qt WebEngine.
  find_package(Qt6 6.4 REQUIRED COMPONENTS WebEngineWidgets WebChannel)
  target_link_libraries(header-check PRIVATE Qt6::WebEngineWidgets Qt6::WebChannel)
  if(TARGET qiv_bench_support)
    target_link_libraries(header-check PRIVATE qiv_bench_support)
  endif()
endfunction()
