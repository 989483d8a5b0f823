// mesh350: the program on the 640×350 screen with 16 colours.
#include "variants/mesh350.h"
#include "variants/launch.h"

int main(int argc, char** argv) { return mesh::variants::launch(mesh::variants::mesh350, argc, argv); }
