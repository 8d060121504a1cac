// A header file of another extension, reaching out of its folder.
#include "../workbench/model/Thing.h"
