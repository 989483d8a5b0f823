# Puts a page together: the template's @NAME@ values filled in, and each stylesheet link and
# script tag of a file named in INLINE replaced by that file's text, so that the page is one file.
#   cmake -DTEMPLATE=index.html.in -DOUTPUT=site/index.html -DINLINE="page.css;page.js"
#         -DFROM=<folder of the inlined files> [-DNAME=VALUE ...] -P assemble.cmake
# The template names its parts as <link rel="stylesheet" href="F.css"> and
# <script src="F.js"></script>, which is also what a page made without INLINE would load.
file(READ ${TEMPLATE} page)
string(CONFIGURE "${page}" page @ONLY)
foreach(part IN LISTS INLINE)
  # A part named by its whole path (a file of another package) stands in the template by its name.
  get_filename_component(name ${part} NAME)
  if(IS_ABSOLUTE ${part})
    file(READ ${part} text)
  else()
    file(READ ${FROM}/${part} text)
  endif()
  if(part MATCHES "\\.css$")
    set(tag "<link rel=\"stylesheet\" href=\"${name}\">")
    set(inlined "<style>\n${text}</style>")
  else()
    set(tag "<script src=\"${name}\"></script>")
    if(text MATCHES "</script")
      message(FATAL_ERROR "${part} holds </script and cannot stand inside a script element")
    endif()
    set(inlined "<script>\n${text}</script>")
  endif()
  string(FIND "${page}" "${tag}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${TEMPLATE} has no ${tag}")
  endif()
  string(REPLACE "${tag}" "${inlined}" page "${page}")
endforeach()
file(WRITE ${OUTPUT}.part "${page}")
file(RENAME ${OUTPUT}.part ${OUTPUT})
