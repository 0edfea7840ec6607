# Project-wide compile flags: warnings everywhere, sanitizers on request.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  set(QR_SHADOW_WARNING -Wshadow=local)  # GCC's spelling; clang has no such option
endif()
add_compile_options(-Wall -Wextra -Wpedantic ${QR_SHADOW_WARNING} -Wnon-virtual-dtor)
if(QR_WERROR)
  add_compile_options(-Werror)
  # GCC 12 at -O3 reports impossible overlaps inside std::string's own copies
  # (GCC bug 105651): still shown, not fatal.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_compile_options(-Wno-error=restrict)
  endif()
endif()
if(QR_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
if(QR_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
