# The Maintainer field of the Debian package: "Name <address>", taken as Debian's own tools
# (dch, debuild) take the person who packages from the environment, or from the configure option
# MESH_PACKAGE_MAINTAINER, which comes first:
#   DEBEMAIL     the address, or "Name <address>"
#   DEBFULLNAME  the name; it comes before a name in DEBEMAIL
# EMAIL and NAME, which those tools read when the two are unset, are not read: they are often set
# for other programs, and a package should not take a Maintainer from them unasked.
#
#   mesh_package_maintainer(OUT ERROR OPTION DEBFULLNAME DEBEMAIL)
# sets OUT to the field, or ERROR to what is wrong and how to set it.

string(CONCAT mesh_maintainer_how
       "set DEBFULLNAME='Your Name' and DEBEMAIL=you@example.org (or DEBEMAIL='Your Name <you@example.org>') "
       "as for Debian's own tools, or configure with -DMESH_PACKAGE_MAINTAINER='Your Name <you@example.org>'")

function(mesh_package_maintainer out error option fullname email)
  set(address_form "[^<> \t@]+@[^<> \t@]+")
  set(named_form "^([^<> \t][^<>]*[^<> \t]|[^<> \t])[ \t]*<(${address_form})>$")
  set(field "")
  set(problem "")
  string(STRIP "${option}" option)
  string(STRIP "${fullname}" fullname)
  string(STRIP "${email}" email)
  if(NOT option STREQUAL "")
    if(option MATCHES "${named_form}")
      set(field "${CMAKE_MATCH_1} <${CMAKE_MATCH_2}>")
    else()
      set(problem "MESH_PACKAGE_MAINTAINER is '${option}', not 'Name <address>'")
    endif()
  elseif(fullname STREQUAL "" AND email STREQUAL "")
    set(problem "the Debian package needs a Maintainer with a mail address, and none is set")
  else()
    set(name "${fullname}")
    set(address "")
    if(email MATCHES "${named_form}")
      if(name STREQUAL "")
        set(name "${CMAKE_MATCH_1}")
      endif()
      set(address "${CMAKE_MATCH_2}")
    elseif(email MATCHES "^${address_form}$")
      set(address "${email}")
    elseif(NOT email STREQUAL "")
      set(problem "DEBEMAIL is '${email}', which is neither an address nor 'Name <address>'")
    endif()
    if(problem STREQUAL "" AND address STREQUAL "")
      set(problem "DEBFULLNAME is set but DEBEMAIL, the address, is not")
    elseif(problem STREQUAL "" AND name STREQUAL "")
      set(problem "DEBEMAIL gives no name and DEBFULLNAME is not set")
    endif()
    if(problem STREQUAL "")
      set(field "${name} <${address}>")
    endif()
  endif()
  if(NOT problem STREQUAL "")
    set(${out} "" PARENT_SCOPE)
    set(${error} "${problem}: ${mesh_maintainer_how}." PARENT_SCOPE)
  else()
    set(${out} "${field}" PARENT_SCOPE)
    set(${error} "" PARENT_SCOPE)
  endif()
endfunction()
