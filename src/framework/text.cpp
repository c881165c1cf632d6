#include "framework/text.h"
