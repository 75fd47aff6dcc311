// The contracts are tables and templates; this unit keeps the header compiling on its own.
#include "cms/content/ContentContracts.h"
