#include "model/revolution.h"
void Revolve(bool) {}
void RevolutionStatement(char) {}
