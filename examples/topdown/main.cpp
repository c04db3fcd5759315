// The top-down example in a real window.
#include "TOPDOWN.h"

int main() { return TOPDOWN::RUN(); }
