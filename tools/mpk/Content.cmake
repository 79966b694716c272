# The demo content that the devserver serves (its --content folder), built from the
# sources under content/ into ${CMAKE_BINARY_DIR}/content:
#   - a folder holding a package.json becomes "<folder>.mpk" beside it, built by mpk
#     from a staging copy; the lines of its make.txt (mpk make-* commands) first make
#     the pictures and models it names, so no binary file is kept in the sources;
#   - every other file is copied as it is (catalog lists, version and translation lists).
set(MORVELA_CONTENT_SOURCE ${CMAKE_SOURCE_DIR}/content)
set(MORVELA_CONTENT_DIR ${CMAKE_BINARY_DIR}/content)
set(_stage_root ${CMAKE_BINARY_DIR}/content-stage)
file(MAKE_DIRECTORY ${_stage_root})

file(GLOB_RECURSE _content_files CONFIGURE_DEPENDS RELATIVE ${MORVELA_CONTENT_SOURCE}
     ${MORVELA_CONTENT_SOURCE}/*)
list(REMOVE_ITEM _content_files README.md)

set(_packages)
foreach(_rel IN LISTS _content_files)
  if(_rel MATCHES "(^|/)package\\.json$")
    get_filename_component(_dir ${_rel} DIRECTORY)
    list(APPEND _packages ${_dir})
  endif()
endforeach()

set(_outputs)
foreach(_rel IN LISTS _content_files)
  set(_inside FALSE)
  foreach(_pkg IN LISTS _packages)
    string(FIND "${_rel}" "${_pkg}/" _at)
    if(_at EQUAL 0)
      set(_inside TRUE)
    endif()
  endforeach()
  if(_rel MATCHES "(^|/)pictures\\.txt$")
    # A folder's pictures.txt lists mpk make-texture (or make-photo) lines whose pictures
    # are made into that folder of the content (the catalog's preview pictures, the demo's
    # room photo).
    set(_inside TRUE)
    get_filename_component(_dir ${_rel} DIRECTORY)
    file(STRINGS ${MORVELA_CONTENT_SOURCE}/${_rel} _lines ENCODING UTF-8)
    foreach(_line IN LISTS _lines)
      string(STRIP "${_line}" _line)
      if(_line STREQUAL "" OR _line MATCHES "^#")
        continue()
      endif()
      if(NOT _line MATCHES "^make-(texture|photo) ")
        message(FATAL_ERROR "${_rel}: only mpk make-texture and make-photo commands belong here: ${_line}")
      endif()
      separate_arguments(_args UNIX_COMMAND "${_line}")
      list(GET _args 1 _made)
      list(REMOVE_AT _args 1)
      list(INSERT _args 1 ${MORVELA_CONTENT_DIR}/${_dir}/${_made})
      add_custom_command(
        OUTPUT ${MORVELA_CONTENT_DIR}/${_dir}/${_made}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${MORVELA_CONTENT_DIR}/${_dir}
        COMMAND $<TARGET_FILE:mpk> ${_args}
        DEPENDS mpk ${MORVELA_CONTENT_SOURCE}/${_rel}
        COMMENT "Picture ${_dir}/${_made}" VERBATIM)
      list(APPEND _outputs ${MORVELA_CONTENT_DIR}/${_dir}/${_made})
    endforeach()
  endif()
  if(NOT _inside)
    add_custom_command(
      OUTPUT ${MORVELA_CONTENT_DIR}/${_rel}
      COMMAND ${CMAKE_COMMAND} -E copy_if_different ${MORVELA_CONTENT_SOURCE}/${_rel} ${MORVELA_CONTENT_DIR}/${_rel}
      DEPENDS ${MORVELA_CONTENT_SOURCE}/${_rel}
      COMMENT "Content ${_rel}" VERBATIM)
    list(APPEND _outputs ${MORVELA_CONTENT_DIR}/${_rel})
  endif()
endforeach()

foreach(_pkg IN LISTS _packages)
  set(_src ${MORVELA_CONTENT_SOURCE}/${_pkg})
  set(_stage ${_stage_root}/${_pkg})
  set(_out ${MORVELA_CONTENT_DIR}/${_pkg}.mpk)
  get_filename_component(_out_dir ${_out} DIRECTORY)
  file(GLOB _pkg_files CONFIGURE_DEPENDS ${_src}/*)
  # Ninja makes the folders of a command's outputs, Makefiles do not.
  set(_commands COMMAND ${CMAKE_COMMAND} -E rm -rf ${_stage}
                COMMAND ${CMAKE_COMMAND} -E copy_directory ${_src} ${_stage}
                COMMAND ${CMAKE_COMMAND} -E make_directory ${_out_dir})
  if(EXISTS ${_src}/make.txt)
    file(STRINGS ${_src}/make.txt _lines ENCODING UTF-8)
    foreach(_line IN LISTS _lines)
      string(STRIP "${_line}" _line)
      if(_line STREQUAL "" OR _line MATCHES "^#")
        continue()
      endif()
      if(NOT _line MATCHES "^make-")
        message(FATAL_ERROR "${_src}/make.txt: only mpk make-* commands belong here: ${_line}")
      endif()
      separate_arguments(_args UNIX_COMMAND "${_line}")
      # The made file lands in the staging copy.
      list(GET _args 1 _made)
      list(REMOVE_AT _args 1)
      list(INSERT _args 1 ${_stage}/${_made})
      list(APPEND _commands COMMAND $<TARGET_FILE:mpk> ${_args})
    endforeach()
  endif()
  add_custom_command(
    OUTPUT ${_out}
    ${_commands}
    COMMAND $<TARGET_FILE:mpk> build ${_stage} ${_out}
    WORKING_DIRECTORY ${_stage_root}
    DEPENDS mpk ${_pkg_files}
    COMMENT "Package ${_pkg}.mpk" VERBATIM)
  list(APPEND _outputs ${_out})
endforeach()

add_custom_target(content ALL DEPENDS ${_outputs})
