#include "windows/render_context.h"

// Zero at process start: no window, no thread, no DirectDraw objects, counter 0.
RenderContext renderContext{};
