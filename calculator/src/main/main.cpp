// The calculator program: opens the window and runs until it is closed.
#include <iostream>

#include "calculator_app.hpp"

int main() { return calc::ui::run_calculator(std::cout, std::cerr); }
