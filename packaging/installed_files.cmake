# The files an installation holds, relative to its prefix; shared by the install and package checks.
include(${CMAKE_CURRENT_LIST_DIR}/../variants/programs.cmake)  # mesh_programs
# Each program's desktop entry and AppStream metadata are named by its reverse-DNS id.
set(mesh_app_id_prefix io.github.meshauthors)
set(mesh_icon_sizes 16 24 32 48 64 128 256)
# The pages of the documents for the user, as the sources hold them; installed side by side in
# share/doc/mesh.
set(mesh_installed_docs README.md docs/using.md docs/meshshot.md docs/web.md)
set(mesh_installed_files bin/meshshot share/doc/mesh/changelog.gz share/doc/mesh/copyright
    share/man/man1/meshshot.1.gz)
foreach(page IN LISTS mesh_installed_docs)
  get_filename_component(name ${page} NAME)
  list(APPEND mesh_installed_files share/doc/mesh/${name})
endforeach()
foreach(program IN LISTS mesh_programs)
  list(APPEND mesh_installed_files bin/${program} share/applications/${mesh_app_id_prefix}.${program}.desktop
       share/metainfo/${mesh_app_id_prefix}.${program}.metainfo.xml share/man/man1/${program}.1.gz)
  foreach(size IN LISTS mesh_icon_sizes)
    list(APPEND mesh_installed_files share/icons/hicolor/${size}x${size}/apps/${program}.png)
  endforeach()
endforeach()
# The web page, when the installation holds it (MESH_INSTALLS_WEB_PAGE), and lintian's overrides,
# when there are any (MESH_INSTALLS_LINTIAN_OVERRIDES; see CMakeLists.txt).
if(MESH_INSTALLS_WEB_PAGE)
  list(APPEND mesh_installed_files share/mesh/mesh.html)
endif()
if(MESH_INSTALLS_LINTIAN_OVERRIDES)
  list(APPEND mesh_installed_files share/lintian/overrides/mesh)
endif()
list(SORT mesh_installed_files)
