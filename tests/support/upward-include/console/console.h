// A console header that looks into the app layer: the layer check must refuse it.
#pragma once

#include "app/run_sequence.h"
