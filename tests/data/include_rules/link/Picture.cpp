// A library its README does not name.
#include <jpeglib.h>
