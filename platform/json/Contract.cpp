// The contract machinery is templates; this unit keeps the library a compiled target like its siblings.
#include "platform/json/Contract.h"
