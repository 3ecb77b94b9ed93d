#include "model/solids.h"
void CylStatement(float, float) {}
void ConeStatement(float, float, float, int) {}
void ParStatement(float, float, float) {}
void SphStatement(float, float) {}
void ArbreStatement(float, float, float, float, float, float) {}
void BorgneStatement(float, float) {}
void BuildBox(float, float, float, bool) {}
