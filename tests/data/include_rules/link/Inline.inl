// A piece included by a header.
#include "model/Thing.h"
