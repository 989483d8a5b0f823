// mesh200: the program on the 640×200 screen with 2 colours.
#include "variants/mesh200.h"
#include "variants/launch.h"

int main(int argc, char** argv) { return mesh::variants::launch(mesh::variants::mesh200, argc, argv); }
