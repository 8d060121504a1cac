// An include through a macro, which the check cannot follow.
#define HEADER "Allowed.h"
#include HEADER
