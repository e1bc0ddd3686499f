// The yardstick for morvik-cli's start: a C++ program that starts, sets up
// its streams and exits, built with the same compiler and flags.
#include <iostream>

int main() { std::cout << ""; }
