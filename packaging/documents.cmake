# mesh_documents(FOLDER OUT): the README and the pages of docs/ for the user (mesh_installed_docs)
# as an installation holds them, written into FOLDER of the build without the pictures, which
# stay in the sources, and linking to each other in the one folder (packaged_readme.py); OUT
# gets the files. Used by the Linux installation and the Windows zip.
include(${CMAKE_CURRENT_LIST_DIR}/installed_files.cmake)  # mesh_installed_docs
find_package(Python3 REQUIRED COMPONENTS Interpreter)
function(mesh_documents folder out)
  set(docs)
  foreach(page IN LISTS mesh_installed_docs)
    get_filename_component(name ${page} NAME)
    add_custom_command(OUTPUT ${folder}/${name}
                       COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
                       COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/packaging/packaged_readme.py
                               ${PROJECT_SOURCE_DIR} ${page} ${folder}/${name} ${mesh_installed_docs}
                       DEPENDS ${PROJECT_SOURCE_DIR}/${page} ${PROJECT_SOURCE_DIR}/packaging/packaged_readme.py
                       COMMENT "Writing ${name} of the installation, without the pictures"
                       VERBATIM)
    list(APPEND docs ${folder}/${name})
  endforeach()
  set(${out} ${docs} PARENT_SCOPE)
endfunction()
