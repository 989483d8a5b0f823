# Each program's icon is drawn at build time (mesh_icon) from one of its own pictures at the
# defaults: the same picture for its desktop entry and for its window.
set(mesh200_icon_demo 1)   # rings rippling down a cone
set(mesh350_icon_demo 3)   # a wave with its third harmonic, yellow underneath
set(meshsolo_icon_demo 6)  # three terms of a square wave's series
set(mesh_window_icon_size 64)
