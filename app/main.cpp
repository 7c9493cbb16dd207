#include "startup.h"

int main(int argc, char **argv) { return kalovin::run(argc, argv); }
