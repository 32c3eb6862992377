#include "shell/app.h"

int main(int argc, char **argv) { return zorv::RunApplication(argc, argv); }
