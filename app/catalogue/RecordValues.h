// Moved to app/records, the catalogue records' own target; kept so that callers can move their includes over.
#pragma once

#include "app/records/RecordValues.h"
