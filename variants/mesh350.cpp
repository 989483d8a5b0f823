// mesh350: the program on the 640×350 screen with 16 colours.
#include "variants/launch.h"
#include "variants/mesh350.h"

int main(int argc, char** argv) { return mesh::builds::launch(mesh::builds::mesh350, argc, argv); }
