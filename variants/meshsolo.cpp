// meshsolo: the self-contained program on the 640×480 screen with 16 colours. It needs no file of
// its own at run time, and it stops before the first prompt if the display cannot show 640×480.
#include "variants/meshsolo.h"
#include "variants/launch.h"

int main(int argc, char** argv) { return mesh::variants::launch(mesh::variants::meshsolo, argc, argv); }
