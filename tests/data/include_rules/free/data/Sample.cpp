#include <QString>
#include <jpeglib.h>
