// A window-side header in angle brackets, found on the include path; the
// folder's own header, the standard library and the system's are allowed
// in any form.
#include <Allowed.h>
#include <model/Thing.h>
#include <unistd.h>
#include <vector>
