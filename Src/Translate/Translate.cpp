#include "Translate.h"

std::string translate(const char *) { return std::string(); }
int setTranslateJson(const char *) { return 0; }
void setLanguageType(int) {}
