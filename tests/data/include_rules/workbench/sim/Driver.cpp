// Beside the folder that may use the library.
#include <ftdi.h>
