#include <iostream>

#include "cli/actorder.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return kw::ActorderMain(args, std::cout, std::cerr);
}
