#pragma once

// FieldValue sits in core, below the type table that reads it; this name stays for the files
// that include it from here.
#include "platform/core/field_value.h"
