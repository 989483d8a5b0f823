# The programs. Each is a variant, variants/NAME.h (what the program varies), and a main,
# variants/NAME.cpp; the build, the web page, the installation, the gallery, the cross builds'
# check and the tests all take the programs from this list (C++ from variants/all.h, which the
# build writes from it).
set(mesh_programs mesh200 mesh350 meshsolo)
# The programs that carry the C++ run-time library and SDL inside themselves, needing of the
# system only the C library and the display and sound libraries.
set(mesh_self_contained_programs meshsolo)
