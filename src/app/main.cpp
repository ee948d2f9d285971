// The qelvar binary: a thin launcher over libqelvar.so, which holds the whole game.
#include "app/QelvarEntry.h"

int main(int argc, char** argv) { return qelvar_main(argc, argv); }
