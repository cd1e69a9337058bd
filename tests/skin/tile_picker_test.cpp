#include "skin_fixture.h"
