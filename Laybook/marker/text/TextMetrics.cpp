#include "Laybook/marker/text/TextMetrics.h"
