/*
 * Describes a text widget's fields and gives each alignment the names it can be written with.
 */
#include "platform/ui/text.h"

namespace kestrel {

// The alignment numbers must match the enum's row * 3 + column: MiddleRight is 1 * 3 + 2 = 5. The
// "Upper" names repeat 0 to 2 and the "Lower" names 6 to 8, so they need no enum values of their
// own. Reordering the enum means changing both sets.
void Text::describe(TypeBuilder<Text>& b) {
  KESTREL_FIELD(b, text);
  KESTREL_FIELD(b, fontSize).above(0);
  KESTREL_FIELD(b, color);
  // "Upper"/"Lower" are accepted too, as layouts written elsewhere name them.
  b.field<&Text::alignment>("alignment", {{"TopLeft", 0},
                                          {"TopCenter", 1},
                                          {"TopRight", 2},
                                          {"MiddleLeft", 3},
                                          {"MiddleCenter", 4},
                                          {"MiddleRight", 5},
                                          {"BottomLeft", 6},
                                          {"BottomCenter", 7},
                                          {"BottomRight", 8},
                                          {"UpperLeft", 0},
                                          {"UpperCenter", 1},
                                          {"UpperRight", 2},
                                          {"LowerLeft", 6},
                                          {"LowerCenter", 7},
                                          {"LowerRight", 8}});
}

}  // namespace kestrel
