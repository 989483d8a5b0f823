# Builds the Debian package and checks its fields and contents.
#   cmake -DBUILD_DIR=DIR -DWORK=DIR -DVERSION=X.Y.Z -DARCH=DEBIAN_ARCH -DPROBE=FILE -DBUILD_TYPE=TYPE
#         [-DMAINTAINER_OPTION=TEXT] -P check_package.cmake
# ARCH is the Debian architecture the build made the package for (its target's), PROBE the
# hardening probe built with the programs' flags (hardening_probe.cpp).
# MAINTAINER_OPTION is the build's MESH_PACKAGE_MAINTAINER. When it is empty the package is made
# with a Maintainer of the check's own in DEBFULLNAME and DEBEMAIL, and cpack must refuse to make
# it without them.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/installed_files.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/maintainer.cmake)

set(check_name "mesh package check")
set(check_email "package-check@mesh.example")
set(cpack cpack --config "${BUILD_DIR}/CPackConfig.cmake")
file(REMOVE_RECURSE "${WORK}")
set(problems "")
if("${MAINTAINER_OPTION}" STREQUAL "")
  execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=DEBFULLNAME --unset=DEBEMAIL ${cpack} -B "${WORK}/unnamed"
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  file(GLOB debs "${WORK}/unnamed/*.deb")
  if(status EQUAL 0 OR debs OR NOT "${out}${err}" MATCHES "DEBFULLNAME=.*DEBEMAIL=.*-DMESH_PACKAGE_MAINTAINER=")
    string(APPEND problems "  without a Maintainer cpack did not refuse, saying how to set one "
                           "(status ${status}, ${debs}):\n${out}${err}\n")
  endif()
  set(want_maintainer "${check_name} <${check_email}>")
else()
  mesh_package_maintainer(want_maintainer error "${MAINTAINER_OPTION}" "" "")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E env "DEBFULLNAME=${check_name}" "DEBEMAIL=${check_email}"
                        ${cpack} -B "${WORK}"
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
file(GLOB debs "${WORK}/*.deb")
list(LENGTH debs count)
if(NOT status EQUAL 0 OR NOT count EQUAL 1)
  message(FATAL_ERROR "cpack made ${count} packages (status ${status}):\n${out}${err}")
endif()

macro(field name out)
  execute_process(COMMAND dpkg-deb --field "${debs}" ${name} OUTPUT_VARIABLE ${out} OUTPUT_STRIP_TRAILING_WHITESPACE)
endmacro()
field(Package package)
field(Version version)
field(Depends depends)
field(Architecture architecture)
field(Maintainer maintainer)
if(NOT maintainer STREQUAL want_maintainer)
  string(APPEND problems "  Maintainer ${maintainer} instead of ${want_maintainer}\n")
endif()
# The architecture is the programs' own, as their ELF header tells it (for the architectures of
# Debian's releases): a cross-built package must not be labelled with the build machine's.
execute_process(COMMAND dpkg-deb --extract "${debs}" "${WORK}/root")
execute_process(COMMAND readelf --file-header "${WORK}/root/usr/bin/meshshot" OUTPUT_VARIABLE header)
string(REGEX MATCH "Class: +([A-Z0-9]+)" _ "${header}")
set(class ${CMAKE_MATCH_1})
string(REGEX MATCH "Machine: +([^\n]+)" _ "${header}")
set(machine "${CMAKE_MATCH_1}")
string(REGEX MATCH "Data: +[^,]+, ([a-z]+) endian" _ "${header}")
set(order ${CMAKE_MATCH_1})
set(seen "${class} ${order} ${machine}")
if(machine STREQUAL "ARM" AND header MATCHES "hard-float ABI")
  string(APPEND seen " hard-float")
elseif(machine STREQUAL "ARM")
  string(APPEND seen " soft-float")
endif()
set(arch "")
foreach(known IN ITEMS "amd64=ELF64 little Advanced Micro Devices X86-64" "i386=ELF32 little Intel 80386"
                       "arm64=ELF64 little AArch64" "armhf=ELF32 little ARM hard-float" "armel=ELF32 little ARM soft-float"
                       "riscv64=ELF64 little RISC-V" "ppc64el=ELF64 little PowerPC64" "s390x=ELF64 big IBM S/390"
                       "mips64el=ELF64 little MIPS R3000")
  if(known MATCHES "^([^=]+)=(.*)$" AND CMAKE_MATCH_2 STREQUAL seen)
    set(arch ${CMAKE_MATCH_1})
  endif()
endforeach()
if(arch STREQUAL "")
  string(APPEND problems "  the programs are ${seen} programs, of no Debian architecture this check knows\n")
elseif(NOT arch STREQUAL "${ARCH}")
  string(APPEND problems "  the programs are ${arch} programs, but the build made the package for ${ARCH}\n")
endif()
if(NOT package STREQUAL "mesh" OR NOT version STREQUAL "${VERSION}" OR NOT architecture STREQUAL "${arch}")
  string(APPEND problems "  Package ${package}, Version ${version}, Architecture ${architecture}: "
                         "expected mesh, ${VERSION}, ${arch}\n")
endif()
get_filename_component(name "${debs}" NAME)
if(NOT name STREQUAL "mesh_${VERSION}_${arch}.deb")
  string(APPEND problems "  the file is ${name}\n")
endif()
# The libraries the programs are linked with, as dpkg-shlibdeps finds them: the packages of this
# system that hold them (their names change between releases: libpng16-16 became libpng16-16t64).
execute_process(COMMAND dpkg-architecture --host-arch ${arch} --query DEB_HOST_MULTIARCH
                OUTPUT_VARIABLE multiarch ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
string(REPLACE ", " ";" dependencies "${depends}")
list(TRANSFORM dependencies REPLACE " .*" "")
foreach(library IN ITEMS libc.so.6 libSDL2-2.0.so.0 libz.so.1 libgif.so.7 libX11.so.6 libstdc++.so.6)
  execute_process(COMMAND dpkg-query --search "*/${library}" OUTPUT_VARIABLE owners RESULT_VARIABLE status)
  # Lines "package[:architecture]: path"; the package of this architecture whose file it is.
  string(REGEX MATCHALL "[^\n]+" owners "${owners}")
  string(REGEX REPLACE "([.+])" "\\\\\\1" pattern "${library}")
  set(owner "")
  foreach(line IN LISTS owners)
    if(line MATCHES "^([^:, ]+)(:${arch})?: (/usr)?/lib/${multiarch}/${pattern}$")
      set(owner ${CMAKE_MATCH_1})
    endif()
  endforeach()
  if(owner STREQUAL "")
    string(APPEND problems "  no installed package holds ${library} (dpkg-query --search: ${status})\n")
  elseif(NOT owner IN_LIST dependencies)
    string(APPEND problems "  Depends lacks ${owner}, whose ${library} the programs use: ${depends}\n")
  endif()
endforeach()

# The files are those of an installation into /usr, and the programs are stripped.
execute_process(COMMAND dpkg-deb --contents "${debs}" OUTPUT_VARIABLE listing)
string(REGEX MATCHALL "\\./usr/[^\n]*[^/\n]\n" lines "${listing}")
set(files "")
foreach(line IN LISTS lines)
  string(REGEX REPLACE "^\\./usr/(.*)\n$" "\\1" f "${line}")
  string(REGEX REPLACE " -> .*" "" f "${f}")  # a link
  list(APPEND files "${f}")
endforeach()
list(SORT files)
if(NOT files STREQUAL mesh_installed_files)
  string(APPEND problems "  the package holds ${files}\n  instead of ${mesh_installed_files}\n")
endif()
# The programs are stripped as Debian strips them, and hardened as Debian hardens them: position
# independent, relocations read-only and bound at start, the stack protector in use. Whether the
# compiler was asked to fortify the C library functions and to protect the stack is read from the
# hardening probe, compiled as the programs are: which of a program's own calls keep their checks
# is the compiler's judgement (clang drops those it proves safe, GCC keeps them).
foreach(program IN ITEMS ${mesh_programs} meshshot)
  set(file "${WORK}/root/usr/bin/${program}")
  execute_process(COMMAND readelf --section-headers "${file}" OUTPUT_VARIABLE sections)
  if(sections MATCHES "\\.debug_info" OR sections MATCHES "\\.symtab" OR sections MATCHES "\\.comment")
    string(APPEND problems "  usr/bin/${program} is not stripped\n")
  endif()
  execute_process(COMMAND readelf --wide --dynamic --program-headers --dyn-syms "${file}" OUTPUT_VARIABLE elf)
  foreach(mark IN ITEMS "Flags: NOW PIE" "GNU_RELRO" "__stack_chk_fail")
    if(NOT elf MATCHES "${mark}")
      string(APPEND problems "  usr/bin/${program} is not hardened: no ${mark}\n")
    endif()
  endforeach()
endforeach()
execute_process(COMMAND readelf --wide --dyn-syms "${PROBE}" OUTPUT_VARIABLE probe)
if(NOT probe MATCHES "__memcpy_chk")
  string(APPEND problems "  the programs' C library functions are not fortified: the hardening probe, compiled "
                         "as they are, calls no __memcpy_chk (build type ${BUILD_TYPE}: _FORTIFY_SOURCE needs "
                         "the optimiser, which Debug leaves out)\n")
endif()
if(NOT probe MATCHES "__stack_chk_fail")
  string(APPEND problems "  the programs are compiled without the stack protector: the hardening probe calls "
                         "no __stack_chk_fail\n")
endif()

# The changelog is one that Debian's tools read, of this version.
execute_process(COMMAND gzip -dc "${WORK}/root/usr/share/doc/mesh/changelog.gz" OUTPUT_FILE "${WORK}/changelog")
execute_process(COMMAND dpkg-parsechangelog -l "${WORK}/changelog" -S Version RESULT_VARIABLE status
                OUTPUT_VARIABLE changelog_version ERROR_VARIABLE err OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT status EQUAL 0 OR NOT changelog_version STREQUAL "${VERSION}")
  string(APPEND problems "  the changelog's latest entry is '${changelog_version}', not ${VERSION}: ${err}\n")
endif()

if(problems)
  message(FATAL_ERROR "${debs}:\n${problems}")
endif()
message(STATUS "${name}: Depends ${depends}")
