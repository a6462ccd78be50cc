#include "Operations.h"

const std::vector<Operation>& operations() {
  static const std::vector<Operation> all = {
      {"grid_fill", gridFill, gridFillBaseline, true},
  };
  return all;
}
