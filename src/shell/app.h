#pragma once
// Program entry: the application object and its four windows.
namespace zorv {

int RunApplication(int argc, char **argv);

} // namespace zorv
