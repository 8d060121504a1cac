// A header of a library the check does not know.
#include <zlib.h>
