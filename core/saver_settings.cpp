#include "core/saver_settings.h"

const Resolution ResolutionTable[ResolutionCount] = {
    {320, 200}, {320, 240}, {400, 300}, {512, 384}, {640, 400}, {640, 480}, {800, 600}, {1024, 768},
};
