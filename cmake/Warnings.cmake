find_package(Threads REQUIRED)

# Own code builds clean with warnings as errors.
function(ulsi_set_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
endfunction()

find_program(ULSI_CCACHE ccache)
if(ULSI_CCACHE)
  set(CMAKE_CXX_COMPILER_LAUNCHER ${ULSI_CCACHE} CACHE STRING "")
  set(CMAKE_C_COMPILER_LAUNCHER ${ULSI_CCACHE} CACHE STRING "")
endif()
