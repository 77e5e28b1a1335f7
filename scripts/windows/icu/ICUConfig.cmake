# ICU's common library as built by scripts/windows-test.sh: static, so users
# must not see its declarations as DLL imports.
get_filename_component(_icu_prefix "${CMAKE_CURRENT_LIST_DIR}/../../.." ABSOLUTE)
if(NOT TARGET ICU::uc)
  add_library(ICU::uc STATIC IMPORTED)
  set_target_properties(ICU::uc PROPERTIES
    IMPORTED_LOCATION "${_icu_prefix}/lib/libicuuc.a"
    INTERFACE_INCLUDE_DIRECTORIES "${_icu_prefix}/include"
    INTERFACE_COMPILE_DEFINITIONS U_STATIC_IMPLEMENTATION)
endif()
set(ICU_FOUND TRUE)
set(ICU_uc_FOUND TRUE)
