// The one folder where the README allows the library.
#include <ftdi.h>
